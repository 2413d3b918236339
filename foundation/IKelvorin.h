// The services kit's facade: the only way game code reaches adverts and analytics. The kit object in
// services/ implements it and registers itself with `KelvorinLocator`; until it does (or in a scene run
// on its own) the locator answers `DummyPlugin`, which does nothing, so the layers below services/ can
// call adverts and analytics without knowing whether the kit runs.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AnalyticsNetwork.h"
#include "foundation/AnalyticsValue.h"
#include "foundation/PurchasedProduct.h"

namespace engine {
class GameObject;
}

namespace Kelvorin {

class IKelvorin {
 public:
  using Action = std::function<void()>;
  using Properties = std::vector<std::pair<std::string, AnalyticsValue>>;

  virtual ~IKelvorin() = default;

  // ---- Adverts
  virtual engine::GameObject* GetSceneObject() = 0;
  virtual bool IsInterstitialLoaded() = 0;
  virtual bool IsRewardedVideoLoaded() = 0;
  virtual void SetUserNew(bool isNewUser) = 0;
  // True when an interstitial started showing (`onClose` then runs when it closes).
  virtual bool ShowInterstitial(Action onClose) = 0;
  virtual void ShowRewardedVideoAd(Action onWatchCompleted, Action onClose) = 0;

  // ---- Threads: any thread may hand the main thread a callback, run at the earliest in the next frame
  // after `delay` seconds of game time.
  virtual void ExecuteWithDelay(float delay, Action callback) = 0;

  // ---- Analytics
  virtual void SetUserProperties(const Properties& properties) = 0;
  virtual void SetUserProperty(const std::string& title, const AnalyticsValue& value) = 0;
  // An empty target list sends to Amplitude.
  virtual void SendEvent(const std::string& name, const AnalyticsParameters& parameters,
                         const std::vector<AnalyticsNetwork>& targetNetworks) = 0;
  virtual void SendEvent(const std::string& name, AnalyticsNetwork targetNetwork) = 0;
  virtual void SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks) = 0;
  virtual void SendEventPurchaseReceived(const PurchasedProduct& product) = 0;
  virtual void SendEventPurchaseRestored(const PurchasedProduct& product) = 0;
  virtual void ImpressionLevelTrackPurchase(const PurchasedProduct& product) = 0;
  virtual void CallOnImpressionDataUpdate(const std::string& adUnitFormat, const std::string& networkName,
                                          double revenue, const std::string& currency,
                                          const std::string& title, const std::string& fullJson) = 0;

  // The install referrer; "" when unknown, never null.
  virtual std::string GetReferrer() = 0;
};

}  // namespace Kelvorin
