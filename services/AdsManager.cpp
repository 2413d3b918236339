/*
 * Builds one wrapper per advert role from the configured queues, starts both loading at
 * construction, and gates each show. A request passes the interval check (interstitials only),
 * then the loaded check, then the wrapper, whose success stamps the time. OnUpdate has to be
 * called from outside to drive the rewarded wrapper.
 */
#include "services/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "foundation/KelvorinLocator.h"
#include "services/KelvorinAds.h"

namespace Kelvorin {

namespace {
const std::vector<AdNetwork>& Queue(SettingsSDK::AdTypes type) {
  // A static empty list stands in for a missing queue, so the returned reference stays valid.
  static const std::vector<AdNetwork> none;
  const auto* queue = SettingsSDK::GetAdsNetworksQueue(type);
  return queue ? *queue : none;
}
}  // namespace

AdsManager::AdsManager(float interstitialMinimalDelay, int nativeMinimalShowRate) {
  if (engine::GameObject* kit = KelvorinLocator::getPlugin()->GetSceneObject()) {
    _kelvorinAds = kit->GetComponent<KelvorinAds>();
    if (!_kelvorinAds) _kelvorinAds = kit->AddComponent<KelvorinAds>();
  }
  InterstitialMinimalDelay = interstitialMinimalDelay;
  NativeMinimalShowRate = nativeMinimalShowRate;
  _interstitial = std::make_unique<KelvorinInterstitialWrapper>(Queue(SettingsSDK::AdTypes::Interstitial));
  _interstitial->Load();
  // The callback holds this manager's plain address, so the manager must not move while the
  // wrapper can call it.
  _rewarded = std::make_unique<KelvorinRewardedWrapper>(Queue(SettingsSDK::AdTypes::Rewarded),
                                                        [this] { OnRewardedAdsLoaded.Invoke(); });
  _rewarded->Load();
}

bool AdsManager::IsInterstitialLoadedMethod() const { return _interstitial && _interstitial->IsLoaded(); }
bool AdsManager::IsRewardedVideoLoadedMethod() const { return _rewarded && _rewarded->IsLoaded(); }
bool AdsManager::IsRewardedVideoShowingMethod() const { return _rewarded && _rewarded->IsShowing(); }

bool AdsManager::CheckInterstitialDelay() const {
  // A stamp under 0.5 counts as nothing shown yet. With a delay of 30 and a show at 100, time 130
  // is still refused.
  return _lastTimeInterstitialShown < 0.5 ||
         engine::Time::time() - InterstitialMinimalDelay > _lastTimeInterstitialShown;
}

void AdsManager::SetInterstitialShownTime() { _lastTimeInterstitialShown = engine::Time::time(); }

bool AdsManager::ShowInterstitial(AdAction onClose) {
  if (!CheckInterstitialDelay() || !IsInterstitialLoadedMethod()) return false;
  if (!_interstitial->Show(std::move(onClose))) return false;
  SetInterstitialShownTime();
  return true;
}

bool AdsManager::ShowRewarded(AdAction onWatchCompleted, AdAction onClose) {
  if (!IsRewardedVideoLoadedMethod()) return false;
  if (!_rewarded->Show(std::move(onWatchCompleted), std::move(onClose))) return false;
  // Stamped as the video starts, so its running time counts towards the interval.
  SetInterstitialShownTime();
  return true;
}

void AdsManager::OnUpdate() {
  if (_rewarded) _rewarded->OnUpdate();
}

}  // namespace Kelvorin
