// The token lookup over the id settings: tokens of the Google Play entry win over the global "params",
// names are matched in lower case, values come back trimmed of spaces, and "" means no token. The parsed
// settings are kept for the run; settings without usable JSON (none, unparsable, or with "error") give
// no token information, logged once per run, and are read again on the next lookup.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelvorin {

enum class TokenType : int32_t {
  Amplitude = 0,
  Kochava_appGUID_EngineEditor = 1,
  Kochava_appGUID_iOS = 2,
  Kochava_appGUID_Android = 3,
  Kochava_appGUID_WindowsPC = 4,
  Kochava_appGUID_Linux = 5,
  Kochava_appGUID_WebGL = 6,
  Kochava_partnerName = 7,
  AdMob_Banner = 8,
  AdMob_Interstitial = 9,
  AdMob_Rewarded = 10,
  EngineAds = 11,
  Kelvorin_Token = 12,
  Adcolony_app_id = 13,
  Adcolony_interstitial = 14,
  Adcolony_rewarded = 15,
  Vungle_app_id = 16,
  Vungle_interstitial = 17,
  Vungle_rewarded = 18,
  Facebook_app_id = 19,
  Facebook_banner = 20,
  Facebook_interstitial = 21,
  Chartboost_app_id = 22,
  Chartboost_app_secret = 23,
  App_version = 24,
  Queue_interstitial = 25,
  Queue_banner = 26,
  Queue_rewarded = 27,
  Tapjoy_app_id = 28,
  Tapjoy_rewarded_id = 29,
  Ironsource_appkey = 30,
  Appnext_interstitial_id = 31,
  Appnext_rewarded_id = 32,
  Queue_rewarded_for_fill = 33,
  Queue_interstitial_for_fill = 34,
  Queue_banner_for_fill = 35,
  Queue_native = 36,
  AdMob_Native = 37,
  Admob_app_id = 38,
  Mopub_interstitial = 39,
  Mopub_rewarded = 40,
  Tenjin = 41,
  AppsFlyer_key = 42,
  AppsFlyer_dev = 43,
  Amplitude_platform = 44,
  AdMob_Interstitial_Main = 45,
  AdMob_Rewarded_Main = 46,
};

// The member name ("AdMob_Interstitial_Main"); a value outside the list is written as its number.
std::string ToString(TokenType type);

struct BundleData {
  enum class Platform : int32_t { Unknown = 0, GooglePlay = 1, AppStore = 2, Amazon = 3 };
  std::string Bundle;
  std::string PlatformName;
  Platform PlatformType = Platform::Unknown;
  // Token name as written -> value text; a null value is kept as none. No map when "params" is missing.
  std::optional<std::map<std::string, std::optional<std::string>>> Tokens;
  bool IsCurrentPlatform() const { return PlatformType == Platform::GooglePlay; }
};

struct TokenInformation {
  std::string JSON;
  std::vector<BundleData> Data;
  std::map<std::string, std::optional<std::string>> Params;

  // None for text that does not parse, is not an object, or holds "error"; `why` then says which.
  static std::optional<TokenInformation> Parse(const std::string& json, std::string* why = nullptr);
  size_t TokenCount() const;
};

class KelvorinIDChecker {
 public:
  static std::string GetTokenByName(const std::string& name);
  static std::string GetTokenByType(TokenType type);
  // The token information of this run; null until a lookup could make it.
  static const TokenInformation* Current();
};

}  // namespace Kelvorin
