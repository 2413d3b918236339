/*
 * Works out whether interstitials and rewarded videos may show and pushes both answers into the
 * advert wrapper. OnEnable first blocks interstitials, then hooks progress, boosts and shop as
 * each reports ready. Their events lead to UpdateAdsPolitics, which recomputes the decision from
 * current state and reads isBoostRemovesAds as CheckTemporalBoosts or the progress hook last left
 * it.
 */
#include "gameplay/AdsController.h"

#include "engine/io/PlayerPrefs.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/BoostsController.h"
#include "gameplay/ShopController.h"

namespace Gameplay {

void AdsController::Fields(engine::FieldVisitor& v) {
  DataAsset::Fields(v);
  v("maxRewardedVideoStarve", maxRewardedVideoStarve);
}

bool AdsController::RemovesAds(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
  return !Data::Progress::TemporalBoostInfo::GetActive(Data::BoostType::RemoveAds, boosts).empty();
}

void AdsController::OnEnable() {
  Common::IAdsWrapper* ads = Common::AdsWrapperLocator::Get();
  // Nothing decided yet: no interstitial during start-up.
  ads->SetInterstitialAllowed(false, isBoostRemovesAds);
  ads->OnRewardedVideoSuccess.AddListener(this, [this] { UpdateAdsPolitics(); });

  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    Data::Progress* progress = Data::Progress::Instance();
    if (!progress) return;
    // Progress may report ready again after a full decision; decided_ keeps this provisional
    // answer, with interstitials off, from overwriting it.
    if (!decided_) {
      // A player who paid to remove adverts sees no video while the rest of the game starts.
      isBoostRemovesAds = RemovesAds(progress->TemporalBoosts());
      Common::IAdsWrapper* wrapper = Common::AdsWrapperLocator::Get();
      wrapper->SetInterstitialAllowed(false, isBoostRemovesAds);
      wrapper->SetRewardedVideoAllowed(!isBoostRemovesAds);
    }
    if (progressHooked_) return;
    progressHooked_ = true;
    progress->OnNewBuildingOwned.AddListener(this, [this](const std::string&) { UpdateAdsPolitics(); });
  });

  Common::InitFramework::AfterInit<BoostsController>(
      this,
      [this] {
        Data::Progress* progress = Data::Progress::Instance();
        // Without progress the flag stays false, so a later call can still hook.
        if (boostsHooked_ || !progress) return;
        boostsHooked_ = true;
        progress->OnTemporalBoostsChanged.AddListener(
            this, [this](const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
              CheckTemporalBoosts(boosts);
            });
        // The listener hears only later changes, so boosts already running are checked once here.
        CheckTemporalBoosts(progress->TemporalBoosts());
      },
      true);

  Common::InitFramework::AfterInit<ShopController>(this, [this] {
    ShopController* shop = ShopController::Instance();
    if (shopHooked_ || !shop) return;
    shopHooked_ = true;
    shop->OnPurchased.AddListener(this, [this](ShopController::ProductEntity*) { UpdateAdsPolitics(); });
    UpdateAdsPolitics();
  });
}

void AdsController::CheckTemporalBoosts(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
  // Must come before the update, which reads this flag for both wrapper calls.
  isBoostRemovesAds = RemovesAds(boosts);
  UpdateAdsPolitics();
}

void AdsController::UpdateAdsPolitics() {
  Common::IAdsWrapper* ads = Common::AdsWrapperLocator::Get();
  Data::Progress* progress = Data::Progress::Instance();
  bool allowed = false;
  // With one building, or a purchase counter of 1, interstitials stay off whatever the wait. With
  // two buildings and a counter of 0, the default limit of 86400 refuses a duration of 86400 and
  // allows 86401, because the comparison is strict.
  if (progress && progress->OwnedBuildings().size() >= 2 && engine::PlayerPrefs::GetInt(keyIAPsCount, 0) <= 0)
    allowed =
        static_cast<double>(maxRewardedVideoStarve) < static_cast<double>(ads->RewardedVideoStarveDuration());
  decided_ = true;
  ads->SetInterstitialAllowed(allowed, isBoostRemovesAds);
  ads->SetRewardedVideoAllowed(!isBoostRemovesAds);
}

}  // namespace Gameplay
