/*
 * Looks up text settings by key in three places, the first hit winning: values set at run time, an
 * environment variable, then settings.json in the data folder. Find does the search, and Get and
 * GetNumber add a fallback. The file is read only when a lookup gets that far, and is then cached
 * until Clear.
 */
#include "engine/io/Settings.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Log.h"

namespace engine {
namespace {
struct SettingsState {
  std::map<std::string, std::string> overrides;
  bool fileRead = false;
  std::map<std::string, std::string> file;
};
SettingsState& S() {
  static SettingsState s;
  return s;
}
void ReadFile() {
  auto& s = S();
  if (s.fileRead) return;
  // Set before the read, so a missing or malformed file is tried, and warned about, once rather
  // than on every lookup.
  s.fileRead = true;
  std::string path = Files::Combine(Files::DataPath(), "settings.json");
  auto text = Files::ReadAllText(path);
  if (!text) return;
  JsonDocument doc;
  std::string err;
  if (!Json::Parse(*text, doc, &err) || !doc.IsObject()) {
    Log::Warning("settings.json is not a JSON object and is ignored: " +
                 (err.empty() ? "not an object" : err));
    return;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    std::string key(it->name.GetString(), it->name.GetStringLength());
    // Numbers and booleans are kept as JSON text; null, arrays and objects are skipped.
    if (it->value.IsString())
      s.file[key] = it->value.GetString();
    else if (it->value.IsNumber() || it->value.IsBool())
      s.file[key] = Json::Write(it->value);
  }
}
}  // namespace

// An underscore goes between a lowercase letter and a following capital, and replaces anything not
// alphanumeric: "net.maxFPS" gives NET_MAX_FPS after the prefix.
std::string Settings::EnvironmentName(const std::string& key) {
  std::string out = "MIRTHVALE_";
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(key[i - 1]))) out += '_';
    out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

std::optional<std::string> Settings::Find(const std::string& key) {
  auto& s = S();
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
  // An empty variable counts as unset and falls through to the file.
  if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env) return std::string(env);
  ReadFile();
  if (auto it = s.file.find(key); it != s.file.end()) return it->second;
  return std::nullopt;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) {
  return Find(key).value_or(fallback);
}

double Settings::GetNumber(const std::string& key, double fallback) {
  auto v = Find(key);
  if (!v) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  // The whole text must parse: "2.5" is accepted, while "2.5x" and an empty value give the
  // fallback.
  if (!end || *end || end == v->c_str()) {
    Log::Warning("Setting " + key + " is not a number: " + *v);
    return fallback;
  }
  return d;
}

void Settings::Set(const std::string& key, const std::string& value) { S().overrides[key] = value; }

void Settings::Clear() {
  S().overrides.clear();
  S().file.clear();
  S().fileRead = false;
}

}  // namespace engine
