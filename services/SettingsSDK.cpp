/*
 * Keeps the per-world queues apart from the constant preference tables. Advert lookups go through
 * Exists for the queues and Preferred for the tables, and both answer null when nothing matches
 * the type. The policy link is worked out on each call from the settings and the application
 * identifier.
 */
#include "services/SettingsSDK.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "foundation/TextCase.h"

namespace Kelvorin {

namespace {
struct Queues {
  std::vector<AdNetwork> interstitial, rewarded, banner;
  std::vector<AnalyticsNetwork> analytics, delayed;
};

// The value goes with the world, so a pointer or reference into it must be fetched again after a
// reset.
Queues& State() { return engine::WorldValue<Queues>(); }

const std::map<SettingsSDK::AdTypes, std::vector<AdNetwork>>& PreferencesAdsSdks() {
  static const std::map<SettingsSDK::AdTypes, std::vector<AdNetwork>> prefs = {
      {SettingsSDK::AdTypes::Interstitial, {AdNetwork::Admob}},
      {SettingsSDK::AdTypes::Rewarded, {AdNetwork::Admob}},
      {SettingsSDK::AdTypes::Banner, {AdNetwork::Admob}},
  };
  return prefs;
}

const std::map<std::string, std::vector<AnalyticsNetwork>>& PreferencesAnalyticsSdks() {
  static const std::map<std::string, std::vector<AnalyticsNetwork>> prefs = {
      {"analytics", {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Kelvorin}},
  };
  return prefs;
}

// Null comes only from a number outside 0 to 2 cast to the enum; AddToAdsNetworkQueue then drops
// the network silently.
std::vector<AdNetwork>* Exists(SettingsSDK::AdTypes type) {
  switch (type) {
    case SettingsSDK::AdTypes::Interstitial:
      return &State().interstitial;
    case SettingsSDK::AdTypes::Rewarded:
      return &State().rewarded;
    case SettingsSDK::AdTypes::Banner:
      return &State().banner;
  }
  return nullptr;
}

// The pointer leads into a static table, so unlike a queue's it outlives a world reset.
const std::vector<AdNetwork>* Preferred(SettingsSDK::AdTypes type) {
  auto it = PreferencesAdsSdks().find(type);
  return it == PreferencesAdsSdks().end() ? nullptr : &it->second;
}
}  // namespace

std::string ToString(AdNetwork network) {
  switch (network) {
    case AdNetwork::KelvorinAds:
      return "KelvorinAds";
    case AdNetwork::Admob:
      return "Admob";
    case AdNetwork::EngineAds:
      return "EngineAds";
    case AdNetwork::Vungle:
      return "Vungle";
    case AdNetwork::Adcolony:
      return "Adcolony";
    case AdNetwork::Tapjoy:
      return "Tapjoy";
    case AdNetwork::Facebook:
      return "Facebook";
    case AdNetwork::Applovin:
      return "Applovin";
    case AdNetwork::Chartboost:
      return "Chartboost";
    case AdNetwork::None:
      return "None";
    case AdNetwork::IronSource:
      return "IronSource";
    case AdNetwork::AppNext:
      return "AppNext";
    case AdNetwork::Mopub:
      return "Mopub";
    case AdNetwork::Dummy:
      return "Dummy";
  }
  // Reached for a value with no member: 42 gives "42".
  return std::to_string(static_cast<int>(network));
}

const std::vector<AdNetwork>* SettingsSDK::GetAdsNetworksQueue(AdTypes type) { return Exists(type); }

void SettingsSDK::AddToAdsNetworkQueue(AdTypes type, AdNetwork network) {
  auto* queue = Exists(type);
  // The null test comes first, as the search dereferences the queue. A repeat keeps its first
  // place: adding Admob, Vungle, Admob leaves Admob, Vungle.
  if (queue && std::find(queue->begin(), queue->end(), network) == queue->end()) queue->push_back(network);
}

const std::vector<AnalyticsNetwork>& SettingsSDK::GetAnalyticsNetworksQueue() { return State().analytics; }
const std::vector<AnalyticsNetwork>& SettingsSDK::GetAnalyticsDelayedNetworksQueue() {
  return State().delayed;
}
void SettingsSDK::AddToAnalyticsNetworkQueue(AnalyticsNetwork network) {
  // No search for duplicates here: a service added twice is listed twice.
  State().analytics.push_back(network);
}

const std::vector<AnalyticsNetwork>* SettingsSDK::GetAnalyticsToInitList() {
  auto it = PreferencesAnalyticsSdks().find("analytics");
  return it == PreferencesAnalyticsSdks().end() ? nullptr : &it->second;
}
const std::vector<AdNetwork>* SettingsSDK::GetInterstitialToInitList() {
  return Preferred(AdTypes::Interstitial);
}
const std::vector<AdNetwork>* SettingsSDK::GetRewardedToInitList() { return Preferred(AdTypes::Rewarded); }
const std::vector<AdNetwork>* SettingsSDK::GetBannerToInitList() { return Preferred(AdTypes::Banner); }

std::string SettingsSDK::GetPolicyUrl() {
  const std::string id = Common::TextCase::ToLower(engine::Application::info().identifier);
  // The first matching row wins, so a longer prefix must stand in an earlier row: with "com.foo"
  // in row 1 and "com.foo.game" in row 2, "com.foo.game" takes row 1's link.
  for (int row = 1; row <= policyRows; ++row) {
    std::string prefix =
        Common::TextCase::ToLower(engine::Settings::Get(settingPolicyPrefix + std::to_string(row)));
    std::string url = engine::Settings::Get(settingPolicyRowUrl + std::to_string(row));
    // Every string starts with the empty string, so without the first test an unset prefix would
    // match any application. A row without a link is passed over and later rows still count.
    if (!prefix.empty() && !url.empty() && id.starts_with(prefix)) return url;
  }
  return engine::Settings::Get(settingPolicyUrl);
}

}  // namespace Kelvorin
