// A control that does something when clicked: a press and a release on it, with no drag in between,
// while it takes input.
#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  MV_OBJECT(Button, Selectable, "Engine.UI.Button")
 public:
  UIEvent<>& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& e) override;

  // "onClick".
  void Fields(FieldVisitor& v) override {
    Selectable::Fields(v);
    v("onClick", onClick_);
  }

 private:
  UIEvent<> onClick_;
};

}  // namespace engine
