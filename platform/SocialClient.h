// Stand-in for the social service's client: started with an app id and a locale, it reports back on the
// main thread after a delay (or never, or with a failure, as a test scripts it); then it reports whether
// it is initialised, takes the app's activation, app events with a value to sum and parameters, and
// purchases. Used before it is initialised, it throws.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/AnalyticsClient.h"

namespace Platform {

class SocialClient : public AnalyticsClient {
 public:
  enum class InitAnswer { AfterDelay, Never, Failure };
  static constexpr double kDefaultInitDelay = 0.5;

  SocialClient() : AnalyticsClient("social") {}
  static SocialClient& Instance();

  static bool IsInitialized();
  static void SetInitialized(bool initialized);  // as if the service had reported (tests)

  // `onInitComplete` runs once on the main thread when the service answers (success or failure).
  void Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete);
  void ActivateApp();
  void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                   const ClientProperties& parameters);
  void LogPurchase(double amount, const std::string& currency, const ClientProperties& parameters);

  // ---- What a test scripts and reads
  void SetInitAnswer(InitAnswer answer, double delaySeconds = kDefaultInitDelay);
  const std::string& Locale() const { return locale_; }
  int InitCalls() const { return initCalls_; }
  void Reset();

 private:
  void RequireInitialized(const char* call) const;

  bool initialized_ = false;
  InitAnswer answer_ = InitAnswer::AfterDelay;
  double delay_ = kDefaultInitDelay;
  std::string locale_;
  int initCalls_ = 0;
};

}  // namespace Platform
