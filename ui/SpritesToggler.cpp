#include "ui/SpritesToggler.h"

namespace UI {

// The picture is drawn once here too, so a toggle that starts off does not show the on sprite until
// its first change.
void SpritesToggler::Awake() {
  targetToggle_ = GetComponent<engine::Toggle>();
  if (!targetToggle_) return;
  targetToggle_->onValueChanged().AddListener([this](bool) { UpdateView(); }, this);
  UpdateView();
}

void SpritesToggler::UpdateView() {
  if (!image_) return;
  const bool on = targetToggle_ && targetToggle_->isOn();
  image_->SetSprite(on ? isOnSprite_.get() : isOffSprite_.get());
}

void SpritesToggler::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("image", image_)("isOnSprite", isOnSprite_)("isOffSprite", isOffSprite_);
}

}  // namespace UI
