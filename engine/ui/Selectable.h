// The base of controls a player operates: whether it takes input (its own switch and the canvas groups
// above it), whether a pointer is over it or pressing it, and a colour tint of its target graphic for the
// normal, highlighted, pressed and disabled looks.
#pragma once
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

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
  enum class Transition { None = 0, ColorTint = 1 };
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

  // "interactable", "targetGraphic", "transition", "colors".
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
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine
