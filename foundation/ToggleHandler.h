// Colours a toggle's background and handle for its on and off states and drives the animator flag
// "IsOn", following the toggle's value.
#pragma once
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"

namespace Common::UI {

class ToggleHandler : public engine::Behaviour {
  MV_OBJECT(ToggleHandler, engine::Behaviour, "Common.UI.ToggleHandler")
 public:
  void UpdateView(bool on);

  // "backgroundImage", "handlerImage", "enabledBackground", "disabledBackground", "enabledHandler",
  // "disabledHandler".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Graphic> backgroundImage_, handlerImage_;
  engine::Color enabledBackground_ = engine::Color::White(), disabledBackground_ = engine::Color::White();
  engine::Color enabledHandler_ = engine::Color::White(), disabledHandler_ = engine::Color::White();
  engine::Ref<engine::Toggle> toggle_;
  engine::Ref<engine::Animator> animator_;
};

}  // namespace Common::UI
