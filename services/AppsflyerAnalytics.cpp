/*
 * Passes events and advert revenue to the attribution client as pairs of text. Init finds the two
 * keys, starts the client and schedules the wrapper's own events. Calls from outside go through
 * SendEvent, which refuses reserved names and shortens the others, while the wrapper's own events
 * go straight to Send, since the refusal would stop them too. Send is the one place where events
 * reach the client and where its exceptions are caught. Tracking a rewarded advert also moves a
 * stored counter that can set off a milestone event.
 */
#include "services/AppsflyerAnalytics.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "foundation/KelvorinLocator.h"
#include "foundation/TextCase.h"
#include "platform/AttributionClient.h"
#include "services/AnalyticsWrapperSupport.h"
#include "services/KelvorinIDChecker.h"

namespace Kelvorin {

namespace {
Platform::AttributionClient& Client() { return Platform::AttributionClient::Instance(); }
using Support = AnalyticsWrapperSupport;
constexpr const char* kService = "AppsFlyer";

const std::string& OrNull(const std::string& text) {
  static const std::string null = "Null";
  return text.empty() ? null : text;
}
}  // namespace

bool AppsflyerAnalytics::isNewAppsFlyerUser() { return engine::PlayerPrefs::GetInt(newUserPrefs) == 1; }
void AppsflyerAnalytics::setIsNewAppsFlyerUser(bool isNew) {
  // False writes nothing, so a flag once set stays set.
  if (isNew) engine::PlayerPrefs::SetInt(newUserPrefs, 1);
}

void AppsflyerAnalytics::Init(bool, bool isNewUser) {
  _key = KelvorinIDChecker::GetTokenByName("appsflyer_key");
  // Each key has its own fallback: the application identifier for this one, a setting for the
  // developer key. If either is still empty, the client is not started.
  if (_key.empty()) _key = engine::Application::info().identifier;
  _keyDev = KelvorinIDChecker::GetTokenByName("appsflyer_dev");
  if (_keyDev.empty()) _keyDev = engine::Settings::Get(settingDefaultDevKey);
  if (_key.empty() || _keyDev.empty()) {
    engine::Log::Error("Empty keys for AF! Skip Appsflyer initialization.");
  } else {
    try {
      Client().SetIsDebug(false);
      // The campaign and debug mode are set before InitSDK and StartSDK. An exception from any of
      // these calls leaves isInited false, so AnalyticsManager::Start will call Init again if it
      // meets this network again.
      if (!isNewUser) Client().SetPreinstallCampaign("updated_users");
      Client().InitSDK(_keyDev, _key, KelvorinLocator::getPlugin()->GetSceneObject());
      Client().StartSDK();
      isInited = true;
    } catch (const std::exception&) {
      isInited = false;
    }
  }
  // Scheduled either way: without a start their sends fail and say so.
  KelvorinLocator::getPlugin()->ExecuteWithDelay(1, [this] { SendOwnEvents(); });
}

// The client's switch has the opposite sense: allowing collection turns anonymising off.
void AppsflyerAnalytics::SetCollectDataAvailable(bool isAvailable) { Client().AnonymizeUser(!isAvailable); }
void AppsflyerAnalytics::SetCustomerUserID(const std::string& id) { Client().SetCustomerUserId(id); }

bool AppsflyerAnalytics::Refused(const std::string& name) {
  if (name == "app_launch" || name == "first_open" || name == "retention_1" || name == "retention1")
    return true;
  // Just the listed tiers are reserved: "rew_10" is refused, "rew_11" goes through.
  return std::any_of(_tiers.begin(), _tiers.end(), [&](int t) { return name == "rew_" + std::to_string(t); });
}

void AppsflyerAnalytics::Send(const std::string& name, const Values& values) {
  try {
    Client().SendEvent(name, values);
  } catch (const std::exception&) {
    // Failures end here as a log line, so callers never see a std::exception from the client and
    // have no result to check.
    engine::Log::Error("AF is not initialized!");
  }
}

void AppsflyerAnalytics::SendEvent(const std::string& name) { SendEvent(name, AnalyticsParameters{}); }

void AppsflyerAnalytics::SendEvent(const std::string& name, const AnalyticsParameters& parameters) {
  if (Refused(name)) {
    engine::Log::WarningFormat("Event {0} already implemented in AF analytics. Skip call.", name);
    return;
  }
  Values values;
  for (const auto& [key, value] : parameters) {
    // Leaves out the single value; the event is still sent with the others.
    if (Support::DropsNonFinite(value, kService, key)) continue;
    values.emplace_back(key, ToText(value));
  }
  Send(Support::CutToCharacters(name, maxNameCharacters), values);
}

void AppsflyerAnalytics::SendEvent(const std::string& name, const std::string& p1) {
  SendEvent(name, AnalyticsParameters{{"value", p1}});
}

// Every text parameter goes under the key "value", as the service's text form has it.
void AppsflyerAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  // The one-argument form ends in the check that logs the warning and returns, so a refused name
  // is reported from one place and nothing is sent.
  if (Refused(name)) return SendEvent(name);
  Send(Support::CutToCharacters(name, maxNameCharacters), {{"value", p1}, {"value", p2}});
}
void AppsflyerAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                   const std::string& p3) {
  if (Refused(name)) return SendEvent(name);
  Send(Support::CutToCharacters(name, maxNameCharacters), {{"value", p1}, {"value", p2}, {"value", p3}});
}
void AppsflyerAnalytics::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                                   const std::string& p3, const std::string& p4) {
  if (Refused(name)) return SendEvent(name);
  Send(Support::CutToCharacters(name, maxNameCharacters),
       {{"value", p1}, {"value", p2}, {"value", p3}, {"value", p4}});
}

// The title serves as the event name and goes directly to Send, without the name check or the
// shortening that SendEvent applies.
void AppsflyerAnalytics::TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                      const std::string& title, const std::string& category) {
  Values values{{"af_content_id", OrNull(item)}, {"af_content_type", OrNull(category)}};
  // A revenue that is not finite loses its own entry, but the event still goes out with its
  // content and currency. A revenue of 0.0123 becomes "0.012300".
  if (!Support::DropsNonFinite(revenue, kService, "af_revenue")) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", revenue);  // the C locale: a point, never a comma
    values.emplace_back("af_revenue", text);
  }
  // AnalyticsManager has already turned an empty currency into "Null", so both forms are
  // recognised. Upper-casing that marker would give "NULL"; a real code such as "usd" becomes
  // "USD".
  const bool noCurrency = currency.empty() || currency == "Null";
  values.emplace_back("af_currency", noCurrency ? std::string("Null") : Common::TextCase::ToUpper(currency));
  Send(title, values);
  // Runs whether or not the send above succeeded, because Send reports no result. The counter thus
  // counts tracked adverts, not delivered events.
  if (title == "af_rewarded") RewardedMilestone();
}

void AppsflyerAnalytics::RewardedMilestone() {
  const int count = Support::CountRewarded(rewardedPrefs);
  // The count must equal a tier: the third advert sends "rew_3", the fourth nothing, the tenth
  // "rew_10". As the stored count grows by one each time, a tier is not met again in later runs.
  if (std::find(_tiers.begin(), _tiers.end(), count) != _tiers.end())
    Send("rew_" + std::to_string(count), {});
}

void AppsflyerAnalytics::SendOwnEvents() {
  Send("app_launch", {});
  Support::FirstOpenAndReturn(firstOpenPrefs, retentionPrefs, "retention_1",
                              [this](const std::string& name) { Send(name, {}); });
}

}  // namespace Kelvorin
