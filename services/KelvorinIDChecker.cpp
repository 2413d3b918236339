/*
 * Answers token lookups from the id settings. The first lookup loads the settings, Parse turns
 * their JSON into a TokenInformation, and the shared state keeps it, so later lookups go straight
 * to the maps. A failed parse leaves only a flag behind, so the next lookup tries again without
 * repeating the log. Lookups by TokenType are turned into names and take the same path.
 */
#include "services/KelvorinIDChecker.h"

#include "engine/core/Engine.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "foundation/TextCase.h"
#include "services/KelvorinIDSettings.h"

namespace Kelvorin {

namespace {
// current is null until a parse succeeds, and no lookup replaces it after that, which lets
// Current() hand out a plain pointer. errorLogged silences the log, not the retry.
struct CheckerState {
  std::unique_ptr<TokenInformation> current;
  bool errorLogged = false;
};

CheckerState& State() { return engine::WorldValue<CheckerState>(); }

// Strips only the space character; tabs and line breaks stay. With two spaces before "google_play"
// and one after, b is 2 and e is 12, so 11 characters remain. Text of spaces alone has no first
// character to find and gives "".
std::string TrimSpaces(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

// A token's value as text: strings as they are, anything else as its JSON; null is no value.
std::optional<std::string> ValueText(const engine::JsonValue& v) {
  if (v.IsNull()) return std::nullopt;
  if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
  // Booleans are spelled with a capital, unlike in JSON: true becomes "True".
  if (v.IsBool()) return std::string(v.GetBool() ? "True" : "False");
  return engine::Json::Write(v);
}

// Names are kept exactly as written, and a null value keeps its name with no text. If a name
// occurs twice, the later value replaces the earlier one.
std::map<std::string, std::optional<std::string>> ReadParams(const engine::JsonValue& obj) {
  std::map<std::string, std::optional<std::string>> out;
  for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it)
    out[std::string(it->name.GetString(), it->name.GetStringLength())] = ValueText(it->value);
  return out;
}

// Absence has two levels: a null pointer means the name is missing, a pointer to an empty optional
// means the name is there with null. GetTokenByName treats both as no value.
const std::optional<std::string>* FindToken(const std::map<std::string, std::optional<std::string>>& map,
                                            const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Indexed by TokenType, so the order must follow the enum's numbers: Kelvorin_Token is 12 and
// stands thirteenth. A new type needs its name at the matching position.
const char* const kTokenNames[] = {"Amplitude",
                                   "Kochava_appGUID_EngineEditor",
                                   "Kochava_appGUID_iOS",
                                   "Kochava_appGUID_Android",
                                   "Kochava_appGUID_WindowsPC",
                                   "Kochava_appGUID_Linux",
                                   "Kochava_appGUID_WebGL",
                                   "Kochava_partnerName",
                                   "AdMob_Banner",
                                   "AdMob_Interstitial",
                                   "AdMob_Rewarded",
                                   "EngineAds",
                                   "Kelvorin_Token",
                                   "Adcolony_app_id",
                                   "Adcolony_interstitial",
                                   "Adcolony_rewarded",
                                   "Vungle_app_id",
                                   "Vungle_interstitial",
                                   "Vungle_rewarded",
                                   "Facebook_app_id",
                                   "Facebook_banner",
                                   "Facebook_interstitial",
                                   "Chartboost_app_id",
                                   "Chartboost_app_secret",
                                   "App_version",
                                   "Queue_interstitial",
                                   "Queue_banner",
                                   "Queue_rewarded",
                                   "Tapjoy_app_id",
                                   "Tapjoy_rewarded_id",
                                   "Ironsource_appkey",
                                   "Appnext_interstitial_id",
                                   "Appnext_rewarded_id",
                                   "Queue_rewarded_for_fill",
                                   "Queue_interstitial_for_fill",
                                   "Queue_banner_for_fill",
                                   "Queue_native",
                                   "AdMob_Native",
                                   "Admob_app_id",
                                   "Mopub_interstitial",
                                   "Mopub_rewarded",
                                   "Tenjin",
                                   "AppsFlyer_key",
                                   "AppsFlyer_dev",
                                   "Amplitude_platform",
                                   "AdMob_Interstitial_Main",
                                   "AdMob_Rewarded_Main"};
}  // namespace

std::string ToString(TokenType type) {
  auto i = static_cast<size_t>(type);
  // A negative value has become a huge size_t by now, so this one test covers both ends: 47 comes
  // back as "47" and -1 as "-1".
  if (i < std::size(kTokenNames)) return kTokenNames[i];
  return std::to_string(static_cast<int>(type));
}

std::optional<TokenInformation> TokenInformation::Parse(const std::string& json, std::string* why) {
  engine::JsonDocument doc;
  std::string error;
  if (!engine::Json::Parse(json, doc, &error) || !doc.IsObject()) {
    if (why) *why = error.empty() ? "the text is not a JSON object" : error;
    return std::nullopt;
  }
  // The mere presence of the key rejects the text, whatever its value.
  if (doc.HasMember("error")) {
    if (why) *why = "the settings hold \"error\"";
    return std::nullopt;
  }
  TokenInformation info;
  info.JSON = json;
  if (auto* params = engine::Json::Member(doc, "params"); params && params->IsObject())
    info.Params = ReadParams(*params);
  if (auto* platforms = engine::Json::Member(doc, "platforms"); platforms && platforms->IsArray()) {
    for (const auto& entry : platforms->GetArray()) {
      if (!entry.IsObject()) continue;
      BundleData bundle;
      bundle.Bundle = TrimSpaces(engine::Json::GetString(entry, "bundle").value_or(""));
      bundle.PlatformName = TrimSpaces(engine::Json::GetString(entry, "platform").value_or(""));
      // Platform names are compared exactly after trimming, so "Google_Play" stays Unknown. Such
      // an entry is still stored, but lookups pass over it.
      if (bundle.PlatformName == "google_play")
        bundle.PlatformType = BundleData::Platform::GooglePlay;
      else if (bundle.PlatformName == "appstore")
        bundle.PlatformType = BundleData::Platform::AppStore;
      else if (bundle.PlatformName == "amazon")
        bundle.PlatformType = BundleData::Platform::Amazon;
      if (auto* tokens = engine::Json::Member(entry, "params"); tokens && tokens->IsObject())
        bundle.Tokens = ReadParams(*tokens);
      info.Data.push_back(std::move(bundle));
    }
  }
  return info;
}

// Counts names, not usable tokens: a null value counts, and a name found both in the global params
// and in an entry counts twice. With 3 global names and 2 in one entry the result is 5.
size_t TokenInformation::TokenCount() const {
  size_t n = Params.size();
  for (const auto& bundle : Data)
    if (bundle.Tokens) n += bundle.Tokens->size();
  return n;
}

const TokenInformation* KelvorinIDChecker::Current() { return State().current.get(); }

std::string KelvorinIDChecker::GetTokenByName(const std::string& name) {
  CheckerState& s = State();
  if (!s.current) {
    KelvorinIDSettings* settings = KelvorinIDSettings::Load();
    std::optional<TokenInformation> info;
    std::string why = "no id settings are given";
    if (!settings->JsonString.empty()) {
      if (!s.errorLogged) engine::Log::Info("TokenInformation ParseJSON");
      info = TokenInformation::Parse(settings->JsonString, &why);
    }
    if (!info) {
      // Once per run: every lookup of a run without settings would repeat it.
      if (!s.errorLogged) {
        engine::Log::Error("Local Token values could not be deserialized. Ad values can't be initialized");
        engine::Log::Info("KelvorinIDSettings: " + why + " (settings " + KelvorinIDSettings::settingJson +
                          ", " + KelvorinIDSettings::settingFile + ")");
      }
      s.errorLogged = true;
      return "";
    }
    // The settings hold unit ids and keys: the log tells how many, never what they are.
    engine::Log::Info("KelvorinIDSettings SetJSON: " + std::to_string(info->TokenCount()) + " tokens");
    s.current = std::make_unique<TokenInformation>(std::move(*info));
  }
  // Only the asked name is lowered; the map keys stay as parsed, so a token must stand in lower
  // case in the JSON: asking for "AdMob_Banner" finds "admob_banner".
  const std::string key = Common::TextCase::ToLower(name);
  for (const auto& bundle : s.current->Data) {
    if (bundle.PlatformType != BundleData::Platform::GooglePlay) continue;
    if (bundle.Tokens) {
      // An empty string is a value and ends the search; only a missing name or a null falls
      // through to the global params.
      if (auto* value = FindToken(*bundle.Tokens, key); value && *value)
        return std::string(Common::TextCase::Trim(**value));
    }
    // The first Google Play entry settles it; a second such entry is not looked at.
    break;
  }
  if (auto* value = FindToken(s.current->Params, key); value && *value)
    return std::string(Common::TextCase::Trim(**value));
  return "";
}

std::string KelvorinIDChecker::GetTokenByType(TokenType type) { return GetTokenByName(ToString(type)); }

}  // namespace Kelvorin
