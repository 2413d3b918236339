// The advert policy, as the data asset "Gameplay/AdsController": interstitials only for players with two
// or more buildings who never paid and went a day without a rewarded video; no rewarded video at all while
// a remove-ads boost runs (its rewards are paid at once). It writes its decision into the advert door and
// recomputes it only on a watched video, a new building, a purchase or a change of the running boosts.
#pragma once
#include <vector>

#include "data/Progress.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonAsset.h"

namespace Gameplay {

class BoostsController;
class ShopController;

class AdsController : public Common::SingletonAsset<AdsController>,
                      public Common::IDependOnInit<Data::Progress>,
                      public Common::IDependOnInit<BoostsController>,
                      public Common::IDependOnInit<ShopController> {
  MV_OBJECT(AdsController, engine::DataAsset, "Gameplay.AdsController")
 public:
  static constexpr const char* keyIAPsCount = "IAPsCount";  // the analytics purchase counter

  // The start-up step "Initializing Ads": the policy set itself up when its asset loaded.
  void Init() {}
  void UpdateAdsPolitics();
  void CheckTemporalBoosts(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);

  float MaxRewardedVideoStarve() const { return maxRewardedVideoStarve; }
  bool IsBoostRemovesAds() const { return isBoostRemovesAds; }
  // True once the policy wrote a whole decision; before that no interstitial is allowed.
  bool HasDecided() const { return decided_; }

  // "maxRewardedVideoStarve".
  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  static bool RemovesAds(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);

  float maxRewardedVideoStarve = 86400;
  bool isBoostRemovesAds = false;
  bool decided_ = false;
  // Progress announces readiness again at each change of its current copy; one listener is enough.
  bool progressHooked_ = false;
  bool boostsHooked_ = false;
  bool shopHooked_ = false;
};

}  // namespace Gameplay
