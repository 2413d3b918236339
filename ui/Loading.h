// The loading bar of the game scene's start-up: it follows the loading value of every new gameplay
// controller (from 0 whenever the game scene is loaded again) and hides once loading reports 1. It
// survives scene loads; a copy that a reloaded scene brings along gives way to the one already there.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"

namespace Gameplay {
class GameplayController;
}

namespace UI {

class Loading : public engine::Behaviour {
  MV_OBJECT(Loading, engine::Behaviour, "UI.Loading")
 public:
  engine::Slider* progressBar() const { return progressBar_.get(); }

  // "progressBar".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Follow(Gameplay::GameplayController* gameplay);
  void OnProgress(float value);

  engine::Ref<engine::Slider> progressBar_;
};

}  // namespace UI
