/*
 * Turns pointer events, the control's own switch and its canvas groups into one visual state.
 * Pointer handlers only record flags; currentSelectionState works the state out from them on
 * demand, and UpdateLook then sends it to the graphic's colour or to the animator. No state is
 * stored, so code that alters an input has to call UpdateLook afterwards for the look to follow.
 */
#include "engine/ui/Selectable.h"

#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::Awake() {
  // A graphic that is already assigned wins; the one on the same object is only the fallback.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
  // An unchanged value returns early, so the state's trigger is not set on the animator again.
  if (interactable_ == on) return;
  interactable_ = on;
  UpdateLook();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  UpdateLook();
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  UpdateLook();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority. A press that slides off the control still reads as
  // Pressed, since only the release clears pointerDown_, and a disabled control shows Disabled
  // even under a pressing pointer.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// The tint is the graphic's colour; a graphic whose colour the game sets itself uses no transition.
void Selectable::UpdateLook() {
  if (transition_ == Transition::Animation) {
    Animator* animator = GetComponent<Animator>();
    if (!animator) return;
    const std::string* set = &triggers_.normalTrigger;
    switch (currentSelectionState()) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        set = &triggers_.highlightedTrigger;
        break;
      case SelectionState::Pressed:
        set = &triggers_.pressedTrigger;
        break;
      case SelectionState::Disabled:
        set = &triggers_.disabledTrigger;
        break;
    }
    // The others are reset before the current one is set. The comparison is by address, so if two
    // states share a trigger name, the reset comes first and the later SetTrigger still stands.
    for (const std::string* t : {&triggers_.normalTrigger, &triggers_.highlightedTrigger,
                                 &triggers_.pressedTrigger, &triggers_.disabledTrigger})
      if (t != set) animator->ResetTrigger(*t);
    animator->SetTrigger(*set);
    return;
  }
  if (transition_ != Transition::ColorTint || !targetGraphic_) return;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      targetGraphic_->SetColor(colors_.normalColor);
      break;
    case SelectionState::Highlighted:
      targetGraphic_->SetColor(colors_.highlightedColor);
      break;
    case SelectionState::Pressed:
      targetGraphic_->SetColor(colors_.pressedColor);
      break;
    case SelectionState::Disabled:
      targetGraphic_->SetColor(colors_.disabledColor);
      break;
  }
}

void Selectable::OnDisable() {
  // Both flags are dropped so that a control disabled while hovered or pressed does not come back
  // in that state when enabled again.
  pointerInside_ = pointerDown_ = false;
  UpdateLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateLook();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateLook();
}
void Selectable::OnPointerDown(PointerEventData& e) {
  // Other buttons leave the pressed state alone, here and in OnPointerUp, so releasing the right
  // button does not end a left press.
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = true;
  UpdateLook();
}
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  UpdateLook();
}

void Selectable::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("interactable", interactable_)("targetGraphic", targetGraphic_)("transition", transition_)("colors",
                                                                                               colors_);
  v("animationTriggers", triggers_);
}

}  // namespace engine
