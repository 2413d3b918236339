// The kit's advert front, made once consent is settled and the id settings hold the main interstitial
// unit: one wrapper per advert role over the networks of that role's queue, and the minimum interval
// between interstitials (a rewarded video restarts it too). The interval is stamped only when a show
// really started.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "foundation/Event.h"
#include "services/KelvorinInterstitialWrapper.h"
#include "services/KelvorinRewardedWrapper.h"

namespace Kelvorin {

class KelvorinAds;

class AdsManager {
 public:
  AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate);

  Common::EventOf<AdsManager> OnRewardedAdsLoaded;

  bool IsInterstitialLoadedMethod() const;
  bool IsRewardedVideoLoadedMethod() const;
  bool IsRewardedVideoShowingMethod() const;
  // True when an interstitial started showing.
  bool ShowInterstitial(AdAction onClose);
  // True when a rewarded video started showing.
  bool ShowRewarded(AdAction onWatchCompleted, AdAction onClose);
  bool CheckInterstitialDelay() const;
  void SetInterstitialShownTime();
  void OnUpdate();

  float InterstitialMinimalDelay = 30;
  int NativeMinimalShowRate = 20;  // kept; nothing reads it

 private:
  double _lastTimeInterstitialShown = 0;
  std::unique_ptr<KelvorinInterstitialWrapper> _interstitial;
  std::unique_ptr<KelvorinRewardedWrapper> _rewarded;
  engine::Ref<KelvorinAds> _kelvorinAds;
};

}  // namespace Kelvorin
