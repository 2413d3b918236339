/*
 * Maps the state of a product to one of four lists and applies the on or off flag of each entry.
 * Awake waits for the progress and the shop separately, as either may be ready first, and leads
 * their events to UpdateView, which gets the state from GetPreset and the list from Items. Both
 * GetPreset and UpdateView are virtual, so a subclass can change the rule or add output and keep
 * this wiring.
 */
#include "ui/Offers/SpecialOfferVisibility.h"

namespace UI {

void SpecialOfferVisibility::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("productId", productId_)("inactive", inactive_)("active", active_)("ownedPartially", ownedPartially_)(
      "owned", owned_);
}

Gameplay::ShopController::ProductEntity* SpecialOfferVisibility::Product() {
  if (!productEntity_) {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    Gameplay::ShopController::ProductEntity* product = nullptr;
    // Only a found product is kept; after a miss the next call searches again.
    if (shop && shop->TryGet(productId_, product)) productEntity_ = product;
  }
  return productEntity_;
}

void SpecialOfferVisibility::Awake() {
  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    Data::Progress* progress = Data::Progress::Instance();
    if (!progress) return;
    // The progress announces itself again at each new current copy: one listener is enough.
    progress->OnTemporalBoostsChanged.RemoveListeners(this);
    progress->OnTemporalBoostsChanged.AddListener(
        this, [this](const std::vector<Data::Progress::TemporalBoostInfo>&) { UpdateView(); });
  });
  Common::InitFramework::AfterInit<Gameplay::ShopController>(this, [this] {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    // If the product is unknown at this point, the shop's events are not followed and no first
    // draw happens.
    if (!shop || !Product()) return;
    auto mine = [this](Gameplay::ShopController::ProductEntity* p) {
      if (p && p->Id() == productId_) UpdateView();
    };
    shop->OnPurchased.AddListener(this, mine);
    shop->OnPromo.AddListener(this, mine);
    UpdateView();
  });
}

const std::vector<SpecialOfferVisibility::VisibleItem>& SpecialOfferVisibility::Items(Preset preset) const {
  switch (preset) {
    case Preset::Active:
      return active_;
    case Preset::OwnedPartially:
      return ownedPartially_;
    case Preset::Owned:
      return owned_;
    case Preset::Inactive:
      break;
  }
  return inactive_;
}

SpecialOfferVisibility::Preset SpecialOfferVisibility::GetPreset() {
  Gameplay::ShopController::ProductEntity* product = Product();
  if (!product) return Preset::Inactive;
  // The first state that holds wins. A product still promoted while one of its two boosts runs is
  // OwnedPartially, not Active.
  if (product->IsOwned()) return Preset::Owned;
  if (product->IsOwnedPartially()) return Preset::OwnedPartially;
  if (product->IsPromoting()) return Preset::Active;
  return Preset::Inactive;
}

void SpecialOfferVisibility::UpdateView() {
  // Only the objects listed for the present state are touched. One switched on under Active and
  // missing from Inactive stays on when the promotion ends, so each list has to name what it hides
  // as well.
  for (const VisibleItem& item : Items(GetPreset()))
    if (item.visibleObject) item.visibleObject->SetActive(item.isActive);
}

}  // namespace UI
