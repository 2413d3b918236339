// The publisher's own ad network, interstitial role only: loading starts the native bridge with the
// consent answer; it never has an advert ready and its show does nothing. No queue of this build holds it.
#pragma once
#include "engine/core/Object.h"
#include "services/NetworkSingleton.h"

namespace Kelvorin {

class KelvorinAds;

class KelvorinNetwork final : public NetworkSingleton, public INetworkInterstitial {
 public:
  void OnInitInterstitial() override { isInterstitialEnabled = true; }
  void OnBeginLoadInterstitial() override;
  bool IsInterstitialReady() override { return false; }
  void ShowInterstitial(AdAction) override {}

 private:
  bool isInterstitialEnabled = false;
  engine::Ref<KelvorinAds> kelvorinInterstitial;
};

}  // namespace Kelvorin
