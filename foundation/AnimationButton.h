// Plays tweens forward while the button is pressed and back when it is released (a press-down bounce).
#pragma once
#include <vector>

#include "engine/time/TweenAnimation.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace Common::UI {

class AnimationButton : public engine::UIBehaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
  MV_OBJECT(AnimationButton, engine::UIBehaviour, "Common.UI.AnimationButton")
 public:
  void OnPointerDown(engine::PointerEventData&) override {
    for (auto& t : tweens_)
      if (t) t->PlayForward();
  }
  void OnPointerUp(engine::PointerEventData&) override {
    for (auto& t : tweens_)
      if (t) t->PlayBackwards();
  }

  // "tweens".
  void Fields(engine::FieldVisitor& v) override {
    engine::UIBehaviour::Fields(v);
    v("tweens", tweens_);
  }

 private:
  std::vector<engine::Ref<engine::TweenAnimation>> tweens_;
};

}  // namespace Common::UI
