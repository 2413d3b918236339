// Stand-in for the publisher's native library (the Android class "com.kelvorin.sdk.KelvApplication"): its
// six static calls as the kit makes them. It keeps its own consent answer and user id in a small file in
// the data folder, records the events it is given, and reads the SIM country and the install referrer
// from settings ("KelvorinSimCountry", "KelvorinReferrer"; empty by default, as a device without a SIM).
// The setting "KelvorinNativeConsent" (0, 1 or 2) presets the consent answer; tests script the rest. The
// desktop has no host activity, so the calls take none.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class KelvApplication {
 public:
  static constexpr const char* kClassName = "com.kelvorin.sdk.KelvApplication";
  static constexpr const char* kStoreFile = "kelvorin-native.json";

  // ---- The native calls
  // Starts the library; keeps `allowPersonalized` as its consent answer (1 allowed, 2 refused).
  static bool init(const std::string& appKey, bool debug, bool allowPersonalized,
                   const std::optional<std::string>& country);
  static void logEvent(const std::string& name, const std::vector<std::string>& texts);
  static std::string getUser();      // a random id made on first use and kept
  static std::string getReferrer();  // "" when unknown
  // <= 0 no answer kept, 1 consented, any other positive value refused.
  static int isAllowedPersonalization();
  // The SIM country code, "" when unknown. Throws when a test told it to (a broken device bridge).
  static std::string getCountry();

  // ---- What a test scripts and reads
  struct LoggedEvent {
    std::string name;
    std::vector<std::string> texts;
    bool operator==(const LoggedEvent&) const = default;
  };
  struct InitCall {
    bool allowPersonalized;
    std::optional<std::string> country;
  };
  static void SetInitFails(bool fails);
  static void SetCountryThrows(bool throws);
  static void SetStoredConsent(int answer);  // as if an earlier install had kept this answer
  static const std::vector<LoggedEvent>& LoggedEvents();
  static const std::vector<InitCall>& InitCalls();
};

}  // namespace Platform
