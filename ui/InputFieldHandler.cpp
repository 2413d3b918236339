/*
 * Listens to the input field on its own object and lets the confirm button be pressed according to
 * whether the text is empty.
 */
#include "ui/InputFieldHandler.h"

namespace UI {

void InputFieldHandler::Awake() {
  contextInputField_ = GetComponent<engine::InputField>();
  if (!contextInputField_) return;
  contextInputField_->onValueChanged().AddListener([this](std::string text) { UpdateView(text); }, this);
  contextInputField_->onEndEdit().AddListener([this](std::string text) { UpdateView(text); }, this);
  // Sets the button for the text already present, since the listeners hear of later edits only. A
  // single space counts as text.
  UpdateView(contextInputField_->text());
}

void InputFieldHandler::UpdateView(const std::string& text) {
  if (confirmButton_) confirmButton_->SetInteractable(!text.empty());
}

void InputFieldHandler::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("confirmButton", confirmButton_);
}

}  // namespace UI
