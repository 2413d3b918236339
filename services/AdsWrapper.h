// The advert wrapper behind the game's advert door (`Common::IAdsWrapper`), as the data asset
// "Gameplay/AdsWrapper": it applies the advert policy's flags, paces interstitials with a cooldown that
// shortens the more of them the player has seen in a row (from the range's end at combo 0 to its start at
// the combo threshold), refuses rewarded videos while the clock is unsynchronised, counts watched videos,
// and tells listeners when one was watched to the end. While a remove-ads boost runs, rewards offered for
// a video are granted at once without one. It registers itself as the door when the asset is enabled.
#pragma once
#include <string>

#include "engine/core/Resources.h"
#include "foundation/FloatRange.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/SingletonAsset.h"

namespace Gameplay {

class AdsWrapper : public Common::SingletonAsset<AdsWrapper>, public Common::IAdsWrapper {
  MV_OBJECT(AdsWrapper, engine::DataAsset, "Gameplay.AdsWrapper")
 public:
  static constexpr const char* keyInterstitialComboCount = "AdsWrapper::InterstitialComboCount";
  static constexpr const char* keyRewardedVideoImpressionTime = "AdsWrapper::RewardedVideoImpressionTime";

  ~AdsWrapper() override;

  void Init() override {}
  void SetInterstitialAllowed(bool isInterstitialAllowed, bool isBoostRemovesAds) override;
  bool IsRewardedVideoAllowed() const override { return isRewardedVideoAllowed; }
  void SetRewardedVideoAllowed(bool allowed) override;

  bool IsInterstitialAllowed(bool disableAllWithoutBoost) override;
  void ShowInterstitial(bool disableAllWithoutBoost) override;
  float InterstitialCooldown() override;
  int InterstitialComboCount() override;
  void SetInterstitialComboCount(int count);
  void ResetInterstitialAllowTime() override;
  double InterstitialAllowTime() const { return interstitialAllowTime; }
  // The advert policy's last flags, as written.
  bool InterstitialAllowedFlag() const { return isInterstitialAllowed; }
  bool BoostRemovesAdsFlag() const { return isBoostRemovesAds; }

  void ShowRewardedVideo(const std::string& place, Action onSuccess, Action onFail) override;
  bool IsRewardedVideoAvailable() override;
  int RewardedVideoImpressionTime() override;
  void SetRewardedVideoImpressionTime(int seconds);
  int RewardedVideoStarveDuration() override;

  // "interstitialCooldownRange", "interstitialMinCooldownCombo".
  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  void OnRewardedVideoCompleted(const std::string& place, const Action& onSuccess);

  bool isInterstitialAllowed = true;
  bool isBoostRemovesAds = false;
  bool isRewardedVideoAllowed = true;
  Common::FloatRange interstitialCooldownRange{30, 150};
  int interstitialMinCooldownCombo = 12;
  double interstitialAllowTime = 0;  // unscaled seconds since start
};

}  // namespace Gameplay
