// The base of controls a player operates: whether it takes input (its own switch and the canvas groups
// above it), whether a pointer is over it or pressing it, and its look for the normal, highlighted,
// pressed and disabled states: a colour tint of its target graphic, or the trigger of that state on the
// animator of its object (the others reset).
#pragma once
#include <string>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string disabledTrigger = "Disabled";
  void Fields(FieldVisitor& v) {
    v("normalTrigger", normalTrigger)("highlightedTrigger", highlightedTrigger)(
        "pressedTrigger", pressedTrigger)("disabledTrigger", disabledTrigger);
  }
};

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  void Fields(FieldVisitor& v) {
    v("normalColor", normalColor)("highlightedColor", highlightedColor)("pressedColor", pressedColor)(
        "disabledColor", disabledColor);
  }
};

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  MV_OBJECT(Selectable, UIBehaviour, "Engine.UI.Selectable")
 public:
  enum class Transition { None = 0, ColorTint = 1, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Its own switch and every canvas group above it allow input.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g);
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  const AnimationTriggers& animationTriggers() const { return triggers_; }

  // "interactable", "targetGraphic", "transition", "colors", "animationTriggers".
  void Fields(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override { UpdateLook(); }
  void OnDisable() override;
  void OnCanvasGroupChanged() override { UpdateLook(); }
  void UpdateLook();

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  Transition transition_ = Transition::None;
  ColorBlock colors_;
  AnimationTriggers triggers_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine
