/*
 * Plays the social service's asynchronous start and records the calls made to it. Init schedules
 * the scripted answer on AnalyticsClientsHost; when a successful answer arrives, initialized_
 * turns true and the recording calls are accepted. Until then they throw ClientNotStarted. The
 * static methods and the reset hook all act on the one shared instance.
 */
#include "platform/SocialClient.h"

#include <stdexcept>

#include "engine/core/Engine.h"

namespace Platform {

SocialClient& SocialClient::Instance() {
  static SocialClient client;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Instance().Reset(); });
    return true;
  }();
  (void)registered;
  return client;
}

bool SocialClient::IsInitialized() { return Instance().initialized_; }
// Only flips the flag: it neither calls MarkStarted nor runs a waiting completion callback.
void SocialClient::SetInitialized(bool initialized) { Instance().initialized_ = initialized; }

void SocialClient::Reset() {
  ResetClient();
  initialized_ = false;
  answer_ = InitAnswer::AfterDelay;
  delay_ = kDefaultInitDelay;
  locale_.clear();
  initCalls_ = 0;
}

// Affects later Init calls only, since Init reads the answer and the delay at the moment it is
// called.
void SocialClient::SetInitAnswer(InitAnswer answer, double delaySeconds) {
  answer_ = answer;
  delay_ = delaySeconds;
}

void SocialClient::Init(const std::string& appId, const std::string& locale,
                        std::function<void()> onInitComplete) {
  if (appId.empty()) throw std::invalid_argument("social: no app id");
  ++initCalls_;
  locale_ = locale;
  if (answer_ == InitAnswer::Never) return;
  const bool succeeds = answer_ == InitAnswer::AfterDelay;
  AnalyticsClientsHost::Get().After(delay_, [this, appId, succeeds, done = std::move(onInitComplete)] {
    // The flag is set before the callback, so the callback can already log events. After a failure
    // the callback still runs but the flag is not set, so callers should check IsInitialized()
    // rather than take the callback as success.
    if (succeeds) {
      initialized_ = true;
      MarkStarted(appId);
    }
    if (done) done();
  });
}

void SocialClient::RequireInitialized(const char* call) const {
  if (!initialized_) throw ClientNotStarted(Service() + ": " + call + " before the service was initialised");
}

void SocialClient::ActivateApp() {
  RequireInitialized("ActivateApp");
  Record({"activate_app", "", {}, {}});
}

void SocialClient::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                               const ClientProperties& parameters) {
  RequireInitialized("LogAppEvent");
  ClientProperties details;
  // The detail is left out when there is no value, which keeps "no value" distinct from a recorded
  // 0.
  if (valueToSum) details.emplace_back("valueToSum", *valueToSum);
  Record({"event", name, parameters, std::move(details)});
}

void SocialClient::LogPurchase(double amount, const std::string& currency,
                               const ClientProperties& parameters) {
  RequireInitialized("LogPurchase");
  Record({"purchase", "", parameters, {{"amount", amount}, {"currency", currency}}});
}

}  // namespace Platform
