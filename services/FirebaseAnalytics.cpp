/*
 * Sends events, user properties and advert revenue to the app analytics client. Init starts a
 * dependency check on a worker; its result is posted to the main thread, where OnDependencies
 * fetches the app and turns collection on. From then on `app` is the switch: the sending methods
 * do nothing while it is null, which holds before that point and after
 * SetCollectDataAvailable(false). Client exceptions are logged and go no further.
 */
#include "services/FirebaseAnalytics.h"

#include <algorithm>
#include <exception>

#include "engine/core/MainThread.h"
#include "engine/io/Log.h"
#include "foundation/KelvorinLocator.h"
#include "services/AnalyticsWrapperSupport.h"

namespace Kelvorin {

namespace {
Platform::AppAnalyticsClient& Client() { return Platform::AppAnalyticsClient::Instance(); }
using Support = AnalyticsWrapperSupport;
using Status = Platform::AppAnalyticsClient::DependencyStatus;
constexpr const char* kService = "Firebase";
}  // namespace

void FirebaseAnalytics::Init(bool allowPersonalized, bool) {
  allowPers = allowPersonalized;
  // Without personalisation the client isn't started, so `app` is not set by this call.
  if (!allowPersonalized) return;
  engine::Log::Info("Begin init Firebase...");
  // The callbacks hold a weak handle and not `this`: if it has expired by the time they run,
  // lock() gives null and they do nothing.
  std::weak_ptr<FirebaseAnalytics*> weak = self_;
  try {
    Client().CheckAndFixDependenciesAsync([weak](Status status) {
      // On the worker: nothing but the hand-over to the main thread.
      engine::MainThread::Post([weak, status] {
        if (auto self = weak.lock()) (*self)->OnDependencies(status);
      });
    });
    // Means that the check was started, not that events can be sent; that depends on `app`.
    isInited = true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase could not check its dependencies: ") + e.what());
  }
}

void FirebaseAnalytics::OnDependencies(Status status) {
  if (status != Status::Available) {
    engine::Log::ErrorFormat("Could not resolve all Firebase dependencies: {0}", Platform::ToString(status));
    return;
  }
  try {
    app = Client().DefaultInstance();
    if (app) Client().SetAnalyticsCollectionEnabled(true);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase: ") + e.what());
    // The app may already be set when turning on collection throws; resetting it keeps the wrapper
    // off after a half-finished start.
    app = nullptr;
  }
  if (!app) return;
  engine::Log::Info("Firebase have inited!");
  KelvorinLocator::getPlugin()->ExecuteWithDelay(1, [weak = std::weak_ptr<FirebaseAnalytics*>(self_)] {
    if (auto self = weak.lock()) (*self)->SendOwnEvents();
  });
}

void FirebaseAnalytics::SetCollectDataAvailable(bool isAvailable) {
  if (!app || isAvailable) return;
  try {
    Client().SetAnalyticsCollectionEnabled(false);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase: ") + e.what());
  }
  // Cleared even if the client threw above, so the checks on `app` stop later calls in either
  // case.
  app = nullptr;
}

void FirebaseAnalytics::SetUserProperties(const AnalyticsParameters& properties) {
  for (const auto& [name, value] : properties) SetUserProperty(name, value);
}

void FirebaseAnalytics::SetUserProperty(const std::string& title, const AnalyticsValue& value) {
  // A NaN or infinite number is dropped whole; other values are turned into text, and both name
  // and value are cut to their length limits.
  if (!app || Support::DropsNonFinite(value, kService, title)) return;
  try {
    Client().SetUserProperty(Support::CutToCharacters(title, maxPropertyNameCharacters),
                             Support::CutToCharacters(ToText(value), maxPropertyValueCharacters));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase: ") + e.what());
  }
}

void FirebaseAnalytics::SetCustomerUserID(const std::string& id) {
  if (!app) return;
  try {
    Client().SetUserId(id);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase: ") + e.what());
  }
}

void FirebaseAnalytics::Log(const std::string& name, const Platform::ClientProperties& parameters) {
  if (!app) return;
  try {
    Client().LogEvent(name, parameters);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Firebase: ") + e.what());
  }
}

void FirebaseAnalytics::SendEvent(const std::string& name) { Log(name, {}); }

// The check on `app` comes first, so an event that can't be sent costs no conversion and leaves no
// misleading line in the log.
void FirebaseAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (!app) return;
  engine::Log::Info("Send event to firebase " + name);
  Platform::ClientProperties typed;
  for (const auto& [key, value] : parameters) {
    // Drops the one parameter and not the event, which still goes out with the rest.
    if (Support::DropsNonFinite(value, kService, key)) continue;
    // Numbers keep a numeric type, widened to the two the client list is given here: an int 5 goes
    // as a 64-bit 5, a float 0.5 as a double. Whatever is left goes as text.
    if (auto* i = std::get_if<int>(&value))
      typed.emplace_back(key, static_cast<int64_t>(*i));
    else if (auto* l = std::get_if<int64_t>(&value))
      typed.emplace_back(key, *l);
    else if (auto* f = std::get_if<float>(&value))
      typed.emplace_back(key, static_cast<double>(*f));
    else if (auto* d = std::get_if<double>(&value))
      typed.emplace_back(key, *d);
    else
      typed.emplace_back(key, ToText(value));
  }
  Log(name, typed);
}

void FirebaseAnalytics::TrackRevenue(const std::string&, double revenue, const std::string& currency,
                                     const std::string& title, const std::string&) {
  if (!app) return;
  Platform::ClientProperties parameters{{"type", title}};
  // Revenue that isn't finite is left out, but the purchase event is still sent with its type and
  // currency.
  if (!Support::DropsNonFinite(revenue, kService, Platform::AppAnalyticsClient::kParameterValue))
    parameters.emplace_back(Platform::AppAnalyticsClient::kParameterValue, revenue);
  parameters.emplace_back(Platform::AppAnalyticsClient::kParameterCurrency, currency);
  Log(Platform::AppAnalyticsClient::kEventPurchase, parameters);
  // Reached only with an app, so rewarded adverts shown without one don't go into this count.
  if (title == "af_rewarded") RewardedMilestone();
}

void FirebaseAnalytics::RewardedMilestone() {
  const int count = Support::CountRewarded(rewardedPrefs);
  // Only a count listed in _tiers sends an event, with the count in its name: if 5 is listed, the
  // event is "rew_5".
  if (std::find(_tiers.begin(), _tiers.end(), count) != _tiers.end())
    SendEvent("rew_" + std::to_string(count));
}

void FirebaseAnalytics::SendOwnEvents() {
  Support::FirstOpenAndReturn(firstOpenPrefs, retentionPrefs, "retention_1",
                              [this](const std::string& name) { SendEvent(name); });
}

}  // namespace Kelvorin
