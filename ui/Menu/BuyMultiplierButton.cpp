/*
 * Steps through a list of multipliers on tap, shows the current one and announces it to listeners.
 */
#include "ui/Menu/BuyMultiplierButton.h"

#include "engine/util/Format.h"

namespace UI::Menu {

int BuyMultiplierButton::Multiplier() const {
  if (multipliers_.empty()) return 1;
  const int n = static_cast<int>(multipliers_.size());
  // Wraps any serialized index into the list: with 3 entries, -1 becomes (-1 + 3) % 3 = 2 and 4
  // becomes 1.
  return multipliers_[static_cast<size_t>(((multiplierIndex_ % n) + n) % n)];
}

void BuyMultiplierButton::SwitchMultiplier() {
  const int n = multipliers_.empty() ? 1 : static_cast<int>(multipliers_.size());
  // After the last entry comes the first; an empty list counts as one entry, avoiding a division
  // by zero.
  multiplierIndex_ = (((multiplierIndex_ + 1) % n) + n) % n;
  ShowText();
  OnMultiplierChanged.Invoke(Multiplier());
}

void BuyMultiplierButton::ShowText() {
  if (text_) text_->SetText(engine::Format("x{0}", Multiplier()));
}

void BuyMultiplierButton::Awake() {
  if (multipliers_.empty()) multipliers_ = {1};
  if (auto* button = GetComponent<engine::Button>())
    button->onClick().AddListener([this] { SwitchMultiplier(); }, this);
  ShowText();
}

void BuyMultiplierButton::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("text", text_)("multipliers", multipliers_)("multiplierIndex", multiplierIndex_);
}

}  // namespace UI::Menu
