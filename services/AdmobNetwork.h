// The adapter of both roles over the mobile-ads mediation service (one unit id per role, further networks
// mediated behind it). Loading the interstitial role passes the consent answers to the mediated networks
// and starts the service; once it has started, each role keeps one advert loaded or loading: a new
// request follows every close and every failure (after 30 s). The service calls its handlers on its own
// thread; each handler only hands its work to the main thread, where the adapter's state is kept.
#pragma once
#include <memory>
#include <string>

#include "platform/MobileAds.h"
#include "services/NetworkSingleton.h"

namespace Kelvorin {

class AdmobNetwork final : public NetworkSingleton, public INetworkInterstitial, public INetworkRewarded {
 public:
  static constexpr const char* typeName = "AdmobNetwork";
  static constexpr double retryDelay = 30;
  static constexpr double rewardedReloadDelay = 1;

  void OnInitInterstitial() override;
  void OnBeginLoadInterstitial() override;
  bool IsInterstitialReady() override;
  void ShowInterstitial(AdAction onClose) override;

  void OnInitRewarded(AdAction onComplete, AdAction onClose, AdAction onRewardedLoaded) override;
  void OnBeginLoadRewarded() override {}  // both roles load once the service has started
  bool IsRewardedReady() override;
  void ShowRewarded() override;

  // The short name of the network behind a mediation adapter's class name ("admob" when none matches).
  static std::string AdapterShortName(const std::string& adapterClassName);

 private:
  void RequestInterstitial();
  void RequestAdmobRewarded();
  Platform::AdRequest BuildRequest(bool withSimulator, const char* nonPersonalizedLog) const;
  void OnPaid(const char* type, const Platform::AdValue& value);
  void CollectReward();
  // Wraps main-thread work for a handler: it runs only while this adapter exists.
  template <class F> auto OnMain(F work);

  bool isInterstitialEnabled = false, isRewardedEnabled = false;
  AdAction onComplete, onClose, onRewardedLoaded, onInterstitialClose;
  std::shared_ptr<Platform::InterstitialAd> admobInterstitial;
  std::shared_ptr<Platform::RewardedAd> admobRewarded;
  std::string rewardedAdapter;
  std::string interstitialId, rewardedId;
  bool isRewardedLoading = false, isInterstitialLoading = false;
  bool serviceStarted = false;
};

}  // namespace Kelvorin
