/*
 * Awake finds the toggle and the animator on the object, subscribes to the toggle and shows its
 * starting state; later changes come through the listener, and both paths end in UpdateView, which
 * skips any target that is not set.
 */
#include "foundation/ToggleHandler.h"

namespace Common::UI {

void ToggleHandler::Awake() {
  toggle_ = GetComponent<engine::Toggle>();
  animator_ = GetComponent<engine::Animator>();
  if (!toggle_) return;
  toggle_->onValueChanged().AddListener([this](bool on) { UpdateView(on); }, this);
  // The listener hears only of later changes, so the starting value is applied here.
  UpdateView(toggle_->isOn());
}

void ToggleHandler::UpdateView(bool on) {
  if (animator_) animator_->SetBool("IsOn", on);
  if (backgroundImage_) backgroundImage_->SetColor(on ? enabledBackground_ : disabledBackground_);
  if (handlerImage_) handlerImage_->SetColor(on ? enabledHandler_ : disabledHandler_);
}

void ToggleHandler::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("backgroundImage", backgroundImage_)("handlerImage", handlerImage_)(
      "enabledBackground", enabledBackground_)("disabledBackground", disabledBackground_)(
      "enabledHandler", enabledHandler_)("disabledHandler", disabledHandler_);
}

}  // namespace Common::UI
