// Shows the teased HUD boost buttons under it one at a time, each for its show period and then resting,
// skipping buttons that are not usable and those whose timed boost already runs; none is shown during the
// first `predelay` seconds of the run. It re-checks itself with a delayed call, never more than 10.5 s on.
#pragma once
#include <vector>

#include "data/Boosts/Boost.h"
#include "engine/core/Behaviour.h"
#include "foundation/InitFramework.h"
#include "gameplay/BoostsController.h"
#include "ui/BoostTeaser.h"

namespace UI {

class BoostTeaserGroup : public engine::Behaviour, public Common::IDependOnInit<Gameplay::BoostsController> {
  MV_OBJECT(BoostTeaserGroup, engine::Behaviour, "UI.BoostTeaserGroup")
 public:
  static constexpr float recheckDelayMax = 10;
  static constexpr float recheckMargin = 0.5f;

  void Register(BoostTeaser* teaser);
  void SetTeasable(BoostTeaser* teaser, bool isTeasable);
  // Shows `teaser` in place of the current one, or hides it; cooldownLogic starts its show or rest.
  void Tease(BoostTeaser* teaser, bool show, bool cooldownLogic);
  void CheckTeasing();

  std::vector<BoostTeaser*> Teasers() const;
  std::vector<BoostTeaser*> Teasable() const;
  BoostTeaser* CurrentTeaser() const { return currentTeaser_.get(); }
  float Predelay() const { return predelay_; }
  double TeasingAllowDuration() const;
  double RecheckDelayLeft() const;

  // "predelay".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  bool TeasingAllowed() const;
  bool BoostRuns(const Data::Boosts::Boost* boost) const;
  void OnBoosted(Data::Boosts::Boost* boost);

  float predelay_ = 30;
  std::vector<engine::Ref<BoostTeaser>> teasers_;
  std::vector<engine::Ref<BoostTeaser>> teasable_;  // in the order they became usable
  engine::Ref<BoostTeaser> currentTeaser_;
  double recheckTime_ = 0;
  double recheckDelay_ = 0;
  bool started_ = false;
};

}  // namespace UI
