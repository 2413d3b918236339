// The animated icon beside a HUD boost button that hides while no timed boost runs and the button's advert
// way is cooling down, and comes back when the cooldown ends; the animation state machine does the look.
#pragma once
#include <vector>

#include "data/Progress.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Animator.h"
#include "foundation/InitFramework.h"
#include "gameplay/BoostsController.h"
#include "ui/GameplayBoostButton.h"

namespace UI {

class TemporalBoostCooldown : public engine::Behaviour,
                              public Common::IDependOnInit<Data::Progress>,
                              public Common::IDependOnInit<Gameplay::BoostsController> {
  MV_OBJECT(TemporalBoostCooldown, engine::Behaviour, "UI.TemporalBoostCooldown")
 public:
  bool IsVisible() const { return isVisible_; }
  void SetIsVisible(bool visible);
  double AdsCooldownEnd() const { return adsCooldownEnd_; }
  // Hides for the rest of the advert cooldown when no timed boost runs; shows otherwise.
  void Evaluate(const std::vector<Data::Progress::TemporalBoostInfo>* boosts);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool Ready() const;
  void ReadCooldown();

  engine::Ref<GameplayBoostButton> boostButton_;
  engine::Ref<engine::Animator> animator_;
  bool isVisible_ = false;
  double adsCooldownEnd_ = 0;
};

}  // namespace UI
