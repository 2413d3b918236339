// The disabled look of a button, on the "Disabled" state of the button's animator: entering the state
// recolours the button's side (its own graphic), its "Face" child, and every other text and image under it
// with the disabled colours; leaving it puts the enabled colours back. The enabled colours are what the
// button showed the first time the state was entered or left.
#pragma once
#include <vector>

#include "engine/render/StateMachineBehaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace UI {

class ButtonStateDisabled : public engine::StateMachineBehaviour {
  MV_OBJECT(ButtonStateDisabled, engine::StateMachineBehaviour, "UI.ButtonStateDisabled")
 public:
  static constexpr const char* faceName = "Face";

  struct StateInfo {
    engine::Color colorFace, colorSide, colorText, colorImage;
    void Fields(engine::FieldVisitor& v) {
      v("colorFace", colorFace)("colorSide", colorSide)("colorText", colorText)("colorImage", colorImage);
    }
  };

  ButtonStateDisabled() { SetStateName("Disabled"); }

  // Once: the graphics and their enabled colours.
  void Init(engine::Animator& animator);
  // The texts and images under the animator's object, its side and face apart.
  void Refill(engine::Animator& animator);
  // False when a listed text or image is gone (the others are coloured all the same).
  bool Apply(const StateInfo& state);

  void OnStateEnter(engine::Animator& animator) override { Show(animator, disabled_); }
  void OnStateExit(engine::Animator& animator) override { Show(animator, enabled_); }

  const StateInfo& enabledInfo() const { return enabled_; }
  const StateInfo& disabledInfo() const { return disabled_; }
  bool initialized() const { return initialized_; }

  // "enabled", "disabled" (its colours; the image colour only gives its alpha), "initialized", "side",
  // "face", "texts", "images".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Show(engine::Animator& animator, const StateInfo& state);

  StateInfo enabled_, disabled_;
  bool initialized_ = false;
  engine::Ref<engine::Graphic> side_, face_;
  std::vector<engine::Ref<engine::Text>> texts_;
  std::vector<engine::Ref<engine::Image>> images_;
};

}  // namespace UI
