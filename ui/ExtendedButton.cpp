/*
 * Awake caches the animator and button; the suspended state lives in the animator alone, with no
 * copy here.
 */
#include "ui/ExtendedButton.h"

namespace UI {

void ExtendedButton::Awake() {
  animator_ = GetComponent<engine::Animator>();
  button_ = GetComponent<engine::Button>();
}

bool ExtendedButton::Suspended() const { return animator_ && animator_->GetBool(paramSuspended); }

void ExtendedButton::SetSuspended(bool suspended) {
  if (animator_) animator_->SetBool(paramSuspended, suspended);
}

}  // namespace UI
