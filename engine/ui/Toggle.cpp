/*
 * Keeps a toggle's value, its graphic and its group in step. Both setters and an accepted click
 * end in Set, which stores the value, lets the group switch others off or refuse the change, then
 * updates the graphic and, if asked, raises the event. The toggle is listed in its group only
 * while active and enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // Stored before the group is asked, so AnyTogglesOn no longer counts this toggle when it is
  // being switched off.
  isOn_ = on;
  if (group_ && isActiveAndEnabled()) {
    if (isOn_) {
      group_->NotifyToggleOn(this, notify);
    } else if (!group_->AnyTogglesOn() && !group_->allowSwitchOff()) {
      isOn_ = true;  // the group must keep one on
    }
  }
  ShowGraphic();
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_) group_->UnregisterToggle(this);
  group_ = group;
  if (group_ && isActiveAndEnabled()) {
    group_->RegisterToggle(this);
    if (isOn_) group_->NotifyToggleOn(this);
  }
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (graphic_) graphic_->gameObject()->SetActive(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (group_) group_->RegisterToggle(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (group_) group_->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
  if (isOn_ && group_ && !group_->allowSwitchOff()) return;
  SetIsOn(!isOn_);
}

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("isOn", isOn_)("group", group_)("graphic", graphic_)("onValueChanged", onValueChanged_);
}

}  // namespace engine
