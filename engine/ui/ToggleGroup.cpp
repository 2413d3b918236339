/*
 * Holds the list of toggles that belong together and turns the others off when one goes on.
 * Toggles register themselves while enabled, and NotifyToggleOn writes their isOn_ directly
 * instead of going through Set, so the group is not consulted again for each one.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  // A copy, because a listener called below may register or unregister toggles and invalidate
  // iterators into toggles_.
  std::vector<Ref<Toggle>> others = toggles_;
  for (auto& o : others) {
    if (!o || o.get() == t || !o->isOn_) continue;
    o->isOn_ = false;
    o->ShowGraphic();
    if (sendCallback) o->onValueChanged_.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& t : toggles_)
    if (t && t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff_;
  // Lifted for the loop; otherwise Set would turn the last active toggle back on.
  allowSwitchOff_ = true;
  std::vector<Ref<Toggle>> all = toggles_;
  for (auto& t : all)
    if (t) t->Set(false, sendCallback);
  allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff_ || AnyTogglesOn()) return;
  for (auto& t : toggles_)
    if (t) {
      t->SetIsOn(true);
      return;
    }
}

void ToggleGroup::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("allowSwitchOff", allowSwitchOff_);
}

}  // namespace engine
