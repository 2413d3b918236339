/*
 * Tracks the current offer dialog and closes it when its buy button is clicked. Registration
 * happens in Awake rather than in Show, so a dialog created by other means is found by Instance as
 * well.
 */
#include "ui/Modals/SpecialOfferModal.h"

#include "engine/core/Engine.h"

namespace UI::Modals {
namespace {
engine::Ref<SpecialOfferModal>& Single() { return engine::WorldValue<engine::Ref<SpecialOfferModal>>(); }
}  // namespace

void SpecialOfferModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("buyButton", buyButton_);
}

SpecialOfferModal* SpecialOfferModal::Instance() { return Single().get(); }

SpecialOfferModal* SpecialOfferModal::Show() {
  SpecialOfferModal* modal = Single().get();
  if (!modal) modal = Instantiate();
  if (modal) modal->RiseUp();
  return modal;
}

// Searches the dialog stack by type instead of reading the single reference, which holds just the
// latest dialog.
bool SpecialOfferModal::IsAnyOpen() {
  for (Common::UI::IModal* dialog : Common::UI::Modal<>::Stack())
    if (dynamic_cast<SpecialOfferModal*>(dialog->Self())) return true;
  return false;
}

void SpecialOfferModal::Awake() {
  AnimatedModal::Awake();
  // Every offer dialog is the one: a product's own template opened by a trigger or the HUD button too.
  Single() = this;
}

void SpecialOfferModal::OnEnable() {
  // OnEnable can run many times in an object's life; the flag adds the listener once.
  if (buyButton_ && !buyHooked_) {
    buyHooked_ = true;
    buyButton_->onClick().AddListener([this] { Hide(); }, this);
  }
}

void SpecialOfferModal::OnDestroy() {
  // A later dialog may have taken the reference in Awake, so an older one must not clear it.
  if (Single().get() == this) Single() = nullptr;
  AnimatedModal::OnDestroy();
}

}  // namespace UI::Modals
