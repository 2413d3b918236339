// Keeps at most one of its toggles on: turning one on turns the others off. Unless switching off is
// allowed, the one that is on cannot be clicked off, and a group with toggles keeps one on.
#pragma once
#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup : public UIBehaviour {
  MV_OBJECT(ToggleGroup, UIBehaviour, "Engine.UI.ToggleGroup")
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle off (raising their events when `sendCallback`).
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Turns the first toggle on when none is on and switching off is not allowed.
  void EnsureValidState();

  // "allowSwitchOff".
  void Fields(FieldVisitor& v) override;

 protected:
  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine
