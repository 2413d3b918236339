/*
 * Forwards events and advert revenue to the social client. Init either activates a client that is
 * already running or starts one, and InitCallback then activates it and schedules the wrapper's
 * own events. The SendEvent forms all end in LogEvent, the one place where consent is checked for
 * events; TrackRevenue makes the same check itself. Standard exceptions from the client are caught
 * and logged, so they don't reach the game.
 */
#include "services/FacebookAnalytics.h"

#include <exception>

#include "engine/io/Log.h"
#include "foundation/KelvorinLocator.h"
#include "platform/SocialClient.h"
#include "services/AnalyticsWrapperSupport.h"
#include "services/KelvorinIDChecker.h"

namespace Kelvorin {

namespace {
Platform::SocialClient& Client() { return Platform::SocialClient::Instance(); }
using Support = AnalyticsWrapperSupport;
constexpr const char* kService = "Facebook";
}  // namespace

void FacebookAnalytics::Init(bool allowPersonalized, bool) {
  allowPers = allowPersonalized;
  // A client that is already initialised is just activated: no app id is looked up and no callback
  // is passed.
  if (Platform::SocialClient::IsInitialized()) {
    try {
      Client().ActivateApp();
    } catch (const std::exception&) {
      engine::Log::Error("FB is not initialized!");
    }
    return;
  }
  const std::string appId = KelvorinIDChecker::GetTokenByName("facebook_app_id");
  // An empty id ends the start here, before the client is asked to initialise.
  if (appId.empty()) {
    engine::Log::Error("Wrong Facebook app id!");
    return;
  }
  isInited = true;
  try {
    Client().Init(appId, "en_US", [this] { InitCallback(); });
  } catch (const std::exception&) {
    engine::Log::Error("Failed to Initialize the Facebook SDK");
  }
}

void FacebookAnalytics::InitCallback() {
  // The callback carries no result, so the client's state has to be asked again to tell success
  // from failure.
  if (!Platform::SocialClient::IsInitialized()) {
    engine::Log::Error("Failed to Initialize the Facebook SDK");
    return;
  }
  engine::Log::Info("Facebook SDK Initialized");
  try {
    Client().ActivateApp();
  } catch (const std::exception&) {
    engine::Log::Error("FB is not initialized!");
  }
  KelvorinLocator::getPlugin()->ExecuteWithDelay(1, [this] { SendOwnEvents(); });
}

void FacebookAnalytics::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (!collects_) return;
  try {
    // The 0.0 is the event's value to sum; real amounts go through LogPurchase in TrackRevenue.
    Client().LogAppEvent(name, 0.0, Support::ToClient(parameters, kService));
  } catch (const std::exception&) {
    engine::Log::Error("FB is not initialized!");
  }
}

void FacebookAnalytics::SendEvent(const std::string& name) { LogEvent(name, {}); }
void FacebookAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  LogEvent(name, parameters);
}
void FacebookAnalytics::SendEvent(const std::string& name, const std::string& p1) {
  LogEvent(name, {{"value", p1}});
}
// The service keeps one value per key: the text forms' first parameter under "value", the others after it
// under "value 2" to "value 4".
void FacebookAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  LogEvent(name, {{"value", p1}, {"value 2", p2}});
}
void FacebookAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                  const std::string& p3) {
  LogEvent(name, {{"value", p1}, {"value 2", p2}, {"value 3", p3}});
}
void FacebookAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                  const std::string& p3, const std::string& p4) {
  LogEvent(name, {{"value", p1}, {"value 2", p2}, {"value 3", p3}, {"value 4", p4}});
}

void FacebookAnalytics::TrackRevenue(const std::string&, double revenue, const std::string& currency,
                                     const std::string& title, const std::string&) {
  // Comes before the checks below, so a rewarded advert reaches the milestone code even when its
  // revenue isn't sent. The milestone event still passes the consent check in LogEvent.
  if (title == "af_rewarded") RewardedMilestone();
  if (!collects_ || Support::DropsNonFinite(revenue, kService, "the advert revenue")) return;
  try {
    Client().LogPurchase(revenue, currency, {{"ad_type", title}});
  } catch (const std::exception&) {
    engine::Log::Error("FB is not initialized!");
  }
}

void FacebookAnalytics::RewardedMilestone() {
  const int count = Support::CountRewarded(rewardedPrefs);
  // Compared for equality, so a count of 3 sends the first event, 4 to 9 send nothing and 10 sends
  // the second.
  if (count == 3) SendEvent("fb_mobile_content_view");
  if (count == 10) SendEvent("fb_mobile_tutorial_completion");
}

void FacebookAnalytics::SendOwnEvents() {
  // SendEvent is handed in as the sender, so these events obey the consent flag as well.
  Support::FirstOpenAndReturn(firstOpenPrefs, retentionPrefs, "fb_mobile_complete_registration",
                              [this](const std::string& name) { SendEvent(name); });
}

}  // namespace Kelvorin
