// An advert door for the interface's tests: the test finishes each rewarded video (or never does), and the
// door records the places asked for and the interstitials.
#pragma once
#include <string>
#include <vector>

#include "foundation/IAdsWrapper.h"

namespace mvtest {

class ScriptedAds final : public Common::IAdsWrapper {
 public:
  void Init() override {}
  void SetInterstitialAllowed(bool, bool) override {}
  bool IsRewardedVideoAllowed() const override { return true; }
  void SetRewardedVideoAllowed(bool) override {}
  bool IsInterstitialAllowed(bool) override { return true; }
  void ShowInterstitial(bool disableAllWithoutBoost) override {
    interstitials.push_back(disableAllWithoutBoost);
  }
  float InterstitialCooldown() override { return 0; }
  int InterstitialComboCount() override { return 0; }
  void ResetInterstitialAllowTime() override {}
  void ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) override {
    places.push_back(place);
    pending = std::move(onSuccess);
    failed = std::move(onFail);
  }
  bool IsRewardedVideoAvailable() override { return true; }
  int RewardedVideoImpressionTime() override { return 0; }
  int RewardedVideoStarveDuration() override { return 0; }
  // The video was watched to the end.
  void Finish() {
    failed = nullptr;
    if (auto done = std::move(pending)) done();
  }
  // Watched to the end, and the door's listeners told, as the game's wrapper tells them.
  void FinishAndTell() {
    Finish();
    RaiseRewardedVideoSuccess();
  }
  // The video did not play.
  void Fail() {
    pending = nullptr;
    if (auto f = std::move(failed)) f();
  }

  std::vector<bool> interstitials;
  std::vector<std::string> places;
  Action pending, failed;
};

}  // namespace mvtest
