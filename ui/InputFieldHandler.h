// The confirm button of a text the player types: it can be pressed only while the input field on this
// object holds some text.
#pragma once
#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace UI {

class InputFieldHandler : public engine::Behaviour {
  MV_OBJECT(InputFieldHandler, engine::Behaviour, "UI.InputFieldHandler")
 public:
  void UpdateView(const std::string& text);

  // "confirmButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Selectable> confirmButton_;
  engine::Ref<engine::InputField> contextInputField_;
};

}  // namespace UI
