// The advert challenge beside an advert button: every five rewarded videos watched (counted over the game's
// life) earn hard money once. The count at the last claim is kept in the preference
// "AdsChallenge::AdsClaimedCount"; the panel shows the videos watched since, up to the goal, and is shown
// exactly while its advert button is enabled.
#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/AdsButton.h"

namespace UI {

class AdsChallengePanel : public engine::UIBehaviour {
  MV_OBJECT(AdsChallengePanel, engine::UIBehaviour, "UI.AdsChallengePanel")
 public:
  static constexpr const char* keyAdsClaimedCount = "AdsChallenge::AdsClaimedCount";
  static constexpr const char* earningItem = "AdsChallenge";

  // The watched-video count at the last claim.
  static int AdsClaimedCount();
  static void SetAdsClaimedCount(int count);

  // Videos watched towards the goal, 0..adsForClaimCount.
  int Progress() const;
  void UpdateUI();
  // Pays only with the goal reached; a second tap, or a call before the goal, pays nothing.
  void Claim();
  void OnSourceButtonEnabled(bool enabled);

  int adsForClaimCount() const { return adsForClaimCount_; }
  int rewardAmount() const { return rewardAmount_; }
  engine::Button* claim() const { return claim_.get(); }
  engine::Slider* progressBar() const { return progressBar_.get(); }

  // "adsForClaimCount", "rewardAmount", "claim", "progressBar", "rewardLabel", "adsSourceButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  int adsForClaimCount_ = 5;
  int rewardAmount_ = 10;
  engine::Ref<engine::Button> claim_;
  engine::Ref<engine::Slider> progressBar_;
  engine::Ref<engine::Text> rewardLabel_;
  engine::Ref<AdsButton> adsSourceButton_;
  bool started_ = false;
};

}  // namespace UI
