// A boost offer floating in the scene: while its boost can be had with the offer's pledge it rises beside
// the focused building, and a tap opens the boost's dialog; when the offer ends it sinks away and removes
// itself.
#pragma once
#include "data/Boosts/Boost.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Animator.h"
#include "engine/ui/EventHandlers.h"

namespace Gameplay {

class BoostView : public engine::Behaviour, public engine::IPointerClickHandler {
  MV_OBJECT(BoostView, engine::Behaviour, "Gameplay.BoostView")
 public:
  void Init(Data::Boosts::Boost* b) { boost = engine::Ref<Data::Boosts::Boost>(b); }
  Data::Boosts::Boost* Boost() const { return boost.get(); }
  bool Showing() const { return showing; }
  void Show(bool show);
  void OnPointerClick(engine::PointerEventData& e) override;
  void Click();

  // "moveTime", "animator".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  float moveTime = 5;
  engine::Ref<engine::Animator> animator;
  float yVelocity = 0;
  bool showing = false;
  engine::Ref<Data::Boosts::Boost> boost;
};

}  // namespace Gameplay
