// The facade that does nothing: nothing is loaded, shows and events are dropped, the referrer is empty.
// The locator hands it out while no kit object exists.
#pragma once
#include "foundation/IKelvorin.h"

namespace Kelvorin {

class DummyPlugin final : public IKelvorin {
 public:
  engine::GameObject* GetSceneObject() override { return nullptr; }
  bool IsInterstitialLoaded() override { return false; }
  bool IsRewardedVideoLoaded() override { return false; }
  void SetUserNew(bool) override {}
  bool ShowInterstitial(Action) override { return false; }
  void ShowRewardedVideoAd(Action, Action) override {}
  void ExecuteWithDelay(float, Action) override {}
  void SetUserProperties(const Properties&) override {}
  void SetUserProperty(const std::string&, const AnalyticsValue&) override {}
  void SendEvent(const std::string&, const AnalyticsParameters&,
                 const std::vector<AnalyticsNetwork>&) override {}
  void SendEvent(const std::string&, AnalyticsNetwork) override {}
  void SendEvent(const std::string&, const std::vector<AnalyticsNetwork>&) override {}
  void SendEventPurchaseReceived(const PurchasedProduct&) override {}
  void SendEventPurchaseRestored(const PurchasedProduct&) override {}
  void ImpressionLevelTrackPurchase(const PurchasedProduct&) override {}
  void CallOnImpressionDataUpdate(const std::string&, const std::string&, double, const std::string&,
                                  const std::string&, const std::string&) override {}
  std::string GetReferrer() override { return ""; }
};

}  // namespace Kelvorin
