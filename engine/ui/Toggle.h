// An on/off control: a click flips it (unless it is the one on in a group that must keep one on); its
// graphic (the check mark) shows while it is on. Setting the value without notification changes the look
// but raises nothing, for views that mirror a stored setting.
#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  MV_OBJECT(Toggle, Selectable, "Engine.UI.Toggle")
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);
  UIEvent<bool>& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& e) override;

  // "isOn", "group", "graphic", "onValueChanged".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  UIEvent<bool> onValueChanged_;
};

}  // namespace engine
