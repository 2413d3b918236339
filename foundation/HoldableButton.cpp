/*
 * Turns pointer events, enabling and the interactable flag into one of three states. Each handler
 * only chooses a target state, and SetState alone stores it and tells the animator and the
 * listeners. Resting gives the state to fall back to when no press holds the button.
 */
#include "foundation/HoldableButton.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace Common::UI {

const char* HoldableButton::StateName(SelectionState s) {
  switch (s) {
    case SelectionState::Normal:
      return "Normal";
    case SelectionState::Pressed:
      return "Pressed";
    case SelectionState::Disabled:
      return "Disabled";
  }
  return "Normal";
}

void HoldableButton::SetState(SelectionState s) {
  // A repeated state stops here, so several release events in a row raise OnHold(false) only once.
  if (s == state_) return;
  state_ = s;
  if (animator_) animator_->SetTrigger(StateName(s));
  OnStateChanged.Invoke(s);
  OnHold.Invoke(s == SelectionState::Pressed);
}

void HoldableButton::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (on && state_ == SelectionState::Disabled) SetState(SelectionState::Normal);
  // Pressed is left alone; the later release goes through Resting, which then answers Disabled.
  if (!on && state_ == SelectionState::Normal) SetState(SelectionState::Disabled);
}

void HoldableButton::OnPointerDown(engine::PointerEventData& e) {
  if (!interactable_) {
    // A refused press is not marked as used, unlike an accepted one.
    SetState(SelectionState::Disabled);
    return;
  }
  e.Use();
  SetState(SelectionState::Pressed);
}

void HoldableButton::OnPointerUp(engine::PointerEventData& e) {
  // During a drag the hold ends through OnPointerExit or OnDrop instead.
  if (e.dragging) return;
  SetState(Resting());
}

void HoldableButton::OnPointerExit(engine::PointerEventData&) { SetState(Resting()); }
void HoldableButton::OnDrop(engine::PointerEventData&) { SetState(Resting()); }

void HoldableButton::OnPointerEnter(engine::PointerEventData& e) {
  if (!e.dragging) return;
  SetState(interactable_ ? SelectionState::Pressed : SelectionState::Disabled);
}

// The first finger (or the mouse's left button) is down and a hit test there finds this object.
bool HoldableButton::PrimaryPointerOnMe() const {
  engine::Vector2 at;
  bool down = false;
  for (const engine::Touch& t : engine::Input::touches())
    if (t.fingerId == 0 && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) {
      at = t.position;
      down = true;
    }
  // The mouse is asked only when no first finger is down, so a touch position takes precedence.
  if (!down && engine::Input::GetMouseButton(0)) {
    at = engine::Input::mousePosition();
    down = true;
  }
  engine::EventSystem* es = engine::EventSystem::current();
  if (!down || !es) return false;
  engine::PointerEventData probe;
  probe.position = at;
  std::vector<engine::RaycastResult> hits;
  es->RaycastAll(probe, hits);
  // Any hit counts, not just the first, so an object in front does not hide the button.
  for (auto& h : hits)
    if (h.gameObject && h.gameObject.get() == gameObject()) return true;
  return false;
}

void HoldableButton::OnEnable() {
  if (state_ != SelectionState::Disabled && PrimaryPointerOnMe())
    SetState(SelectionState::Pressed);
  else
    SetState(Resting());
}

// Ends a running hold, so listeners get OnHold(false) and do not keep repeating.
void HoldableButton::OnDisable() { SetState(Resting()); }

void HoldableButton::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("animator", animator_)("interactable", interactable_);
}

}  // namespace Common::UI
