// The network that plays both roles and never has an advert: every operation does nothing.
#pragma once
#include "services/NetworkSingleton.h"

namespace Kelvorin {

class DummyNetwork final : public NetworkSingleton, public INetworkInterstitial, public INetworkRewarded {
 public:
  void OnInitInterstitial() override {}
  void OnBeginLoadInterstitial() override {}
  bool IsInterstitialReady() override { return false; }
  void ShowInterstitial(AdAction) override {}
  void OnInitRewarded(AdAction, AdAction, AdAction) override {}
  void OnBeginLoadRewarded() override {}
  bool IsRewardedReady() override { return false; }
  void ShowRewarded() override {}
};

}  // namespace Kelvorin
