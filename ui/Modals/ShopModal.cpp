/*
 * Keeps one current shop dialog and closes it after a purchase or a boost interaction. Show raises
 * the current dialog or makes a new one, then HookOnce subscribes it to those events.
 */
#include "ui/Modals/ShopModal.h"

#include "engine/core/Engine.h"
#include "gameplay/ShopController.h"
#include "ui/ShopBoostButton.h"

namespace UI::Modals {
namespace {
engine::Ref<ShopModal>& Single() { return engine::WorldValue<engine::Ref<ShopModal>>(); }
}  // namespace

ShopModal* ShopModal::Instance() { return Single().get(); }

ShopModal* ShopModal::Show(Section) {
  ShopModal* modal = Single().get();
  if (modal && !modal->IsHiding()) {
    modal->RiseUp();
  } else {
    modal = Instantiate();
    if (!modal) return nullptr;
    Single() = modal;
  }
  modal->HookOnce();
  return modal;
}

void ShopModal::HookOnce() {
  // Show comes here on every call, raised dialogs included, so the flag prevents duplicate
  // listeners.
  if (hooked_) return;
  hooked_ = true;
  if (Gameplay::ShopController* shop = Gameplay::ShopController::Instance())
    shop->OnPurchased.AddListener(this, [this](Gameplay::ShopController::ProductEntity*) { Hide(); });
  // A boost taken from the dialog opens the boost's own dialog: the shop steps aside.
  for (ShopBoostButton* button : gameObject()->GetComponentsInChildren<ShopBoostButton>(true))
    button->OnInteracted.AddListener(this, [this] { Hide(); });
}

void ShopModal::OnWillHide() {
  // The reference goes as hiding starts, so Instance stops returning a closing dialog; OnDestroy
  // covers one destroyed without hiding.
  if (Single().get() == this) Single() = nullptr;
}

void ShopModal::OnDestroy() {
  if (Single().get() == this) Single() = nullptr;
  AnimatedModal::OnDestroy();
}

}  // namespace UI::Modals
