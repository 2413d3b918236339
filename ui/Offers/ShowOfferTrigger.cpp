/*
 * Tries to open a product's offer dialog from OnEnable or OnDisable, depending on the trigger.
 * ShowOffer runs through its checks in turn, from the cooldown over an open dialog and the shop's
 * readiness to the product's state, and returns false at the first that fails. The opening time is
 * written only after the dialog is shown, so a refused attempt costs no cooldown. Triggers for the
 * same product share the stored time, as its key is built from the product id.
 */
#include "ui/Offers/ShowOfferTrigger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/SyncTime.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/ShopController.h"
#include "ui/Modals/SpecialOfferModal.h"

namespace UI {

void ShowOfferTrigger::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("trigger", trigger_)("productId", productId_)("cooldown", cooldown_);
}

void ShowOfferTrigger::OnEnable() {
  if (trigger_ == Trigger::Enable) ShowOffer();
}

void ShowOfferTrigger::OnDisable() {
  // A part switched off because its scene unloads or the game quits is no player's doing.
  if (trigger_ != Trigger::Disable || gameObject()->destroyPending() ||
      Common::SingletonUtility::IsApplicationQuit)
    return;
  ShowOffer();
}

double ShowOfferTrigger::ShowTime() const {
  // With nothing stored this is 0, which makes a product never shown before due as soon as synced
  // time reaches the cooldown.
  const double stored = engine::PlayerPrefs::GetInt(Key(), 0);
  const double now = Data::SyncTime::SyncedTime();
  if (stored <= now) return stored;
  // Stored on a clock that ran ahead: the cooldown starts again from now, not years from now.
  engine::PlayerPrefs::SetInt(Key(), static_cast<int>(std::trunc(now)));
  return std::trunc(now);
}

bool ShowOfferTrigger::ShowOffer() {
  const double now = Data::SyncTime::SyncedTime();
  // The end of the cooldown counts as due: with 1000 stored and a cooldown of 300, 1299.9 is
  // refused and 1300 goes on.
  if (now < ShowTime() + cooldown_) return false;
  if (Modals::SpecialOfferModal::IsAnyOpen() || productId_.empty()) return false;
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  // A shop that exists but is still initialising is refused too. No retry is scheduled; the next
  // trigger or call tries again.
  if (!shop || !Common::InitFramework::IsInitialized(shop)) return false;
  Gameplay::ShopController::ProductEntity* product = nullptr;
  if (!shop->TryGet(productId_, product) || !product->IsPromoting() || product->IsOwnedPartially() ||
      product->OfferModalTemplate().empty())
    return false;
  auto* tmpl = engine::Resources::Load<engine::GameObject>(product->OfferModalTemplate());
  auto* dialog = tmpl ? tmpl->GetComponent<Modals::SpecialOfferModal>() : nullptr;
  Common::UI::IModal* shown = nullptr;
  if (!dialog || !Common::UI::Modal<>::TryShow(dialog, shown)) {
    engine::Log::ErrorFormat("ShowOfferTrigger: no offer dialog at {0}", product->OfferModalTemplate());
    return false;
  }
  const double whole = std::trunc(now);
  // Dropping the fraction can end the cooldown less than a second early: an opening at 1000.9 is
  // stored as 1000.
  engine::PlayerPrefs::SetInt(
      Key(), static_cast<int>(std::clamp(whole, 0.0, static_cast<double>(std::numeric_limits<int>::max()))));
  return true;
}

}  // namespace UI
