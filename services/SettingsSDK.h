// The kit's fixed choices: which ad networks serve each advert type, which analytics services may start,
// the queues of networks and services that the start-up fills, and the privacy-policy link. The queues
// are filled once per run and reset with the world.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AnalyticsNetwork.h"

namespace Kelvorin {

enum class AdNetwork : int32_t {
  KelvorinAds = 0,
  Admob = 1,
  EngineAds = 2,
  Vungle = 3,
  Adcolony = 4,
  Tapjoy = 5,
  Facebook = 6,
  Applovin = 7,
  Chartboost = 8,
  None = 9,
  IronSource = 10,
  AppNext = 11,
  Mopub = 12,
  Dummy = 13,
};

// The member name ("Admob"), which doubles as the prefix of the network's token names.
std::string ToString(AdNetwork network);

class SettingsSDK {
 public:
  enum class AdTypes : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

  static constexpr const char* PATH_ID_SETTINGS_ASSET = "Resources/KelvorinIDSettings";
  // The privacy-policy links: a default and three rows of application-identifier prefix and link.
  static constexpr const char* settingPolicyUrl = "KelvorinPolicyUrl";
  static constexpr const char* settingPolicyPrefix = "KelvorinPolicyPrefix";  // + 1, 2, 3
  static constexpr const char* settingPolicyRowUrl = "KelvorinPolicyUrl";     // + 1, 2, 3
  static constexpr int policyRows = 3;

  // ---- Queues filled at start-up; none for an advert type outside the list
  static const std::vector<AdNetwork>* GetAdsNetworksQueue(AdTypes type);
  static void AddToAdsNetworkQueue(AdTypes type, AdNetwork network);  // at most once per network
  static const std::vector<AnalyticsNetwork>& GetAnalyticsNetworksQueue();
  static const std::vector<AnalyticsNetwork>& GetAnalyticsDelayedNetworksQueue();
  static void AddToAnalyticsNetworkQueue(AnalyticsNetwork network);

  // ---- Preference lists; none when the list is absent
  static const std::vector<AnalyticsNetwork>* GetAnalyticsToInitList();
  static const std::vector<AdNetwork>* GetInterstitialToInitList();
  static const std::vector<AdNetwork>* GetRewardedToInitList();
  static const std::vector<AdNetwork>* GetBannerToInitList();

  // The link whose identifier prefix the application identifier (in lower case) starts with, else the
  // default link; "" when no link is set.
  static std::string GetPolicyUrl();
};

}  // namespace Kelvorin
