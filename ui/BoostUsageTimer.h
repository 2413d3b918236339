// The countdown to the next use of a boost by one pledge (the advert way by default): it runs while that
// way is cooling down and keeps its dependent button disabled until the way is free again.
#pragma once
#include "data/Boosts/Boost.h"
#include "engine/ui/Selectable.h"
#include "foundation/InitFramework.h"
#include "foundation/Pledge.h"
#include "foundation/Timer.h"
#include "gameplay/BoostsController.h"

namespace UI {

class BoostUsageTimer : public Common::Timer, public Common::IDependOnInit<Gameplay::BoostsController> {
  MV_OBJECT(BoostUsageTimer, Common::Timer, "UI.BoostUsageTimer")
 public:
  // Follows `boost` from the moment the boosts controller is ready.
  void Init(Data::Boosts::Boost* boost);
  void Check();

  Data::Boosts::Boost* boost() const { return boost_.get(); }
  Common::Pledge TimerPledge() const { return timerPledge_; }
  void SetDependentButton(engine::Selectable* button) { dependentButton_ = button; }

  // "timerPledge", "dependentButton" and the countdown's own fields.
  void Fields(engine::FieldVisitor& v) override;

 private:
  Common::Pledge timerPledge_ = Common::Pledge::Ads;
  engine::Ref<engine::Selectable> dependentButton_;
  engine::Ref<Data::Boosts::Boost> boost_;
  bool following_ = false;
};

}  // namespace UI
