/*
 * Init attaches to purchases and to the list of owned buildings, then checks the current list
 * once, since buildings owned already raise no event. CheckOwnedBuildings can run repeatedly: a
 * product whose promotion has started is passed over.
 */
#include "gameplay/PromoController.h"

#include "engine/io/Log.h"

namespace Gameplay {

void PromoController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("promos", promos);
}

void PromoController::Init(Data::Progress* progress, ShopController* shop) {
  // The flag is set only with both arguments present, so a call that came too early can be
  // repeated.
  if (initialized_ || !progress || !shop) return;
  initialized_ = true;
  shop->OnPurchased.AddListener(this,
                                [this](ShopController::ProductEntity* product) { OnPurchased(product); });
  progress->OnOwnedBuildingsChanged.AddListener(
      this, [this](const std::vector<std::string>& owned) { CheckOwnedBuildings(owned); });
  CheckOwnedBuildings(progress->OwnedBuildings());
}

void PromoController::CheckOwnedBuildings(const std::vector<std::string>& ownedBuildings) {
  ShopController* shop = ShopController::Instance();
  if (!shop) return;
  for (const PromoInfo& promo : promos) {
    // An index of 2 needs three owned buildings: with two, 2 >= 2 skips the entry.
    if (promo.buildingIndex >= static_cast<int>(ownedBuildings.size())) continue;
    ShopController::ProductEntity* product = nullptr;
    if (!shop->TryGet(promo.productId, product)) {
      engine::Log::WarningFormat("PromoController: no product \"{0}\" to promote", promo.productId);
      continue;
    }
    if (!product->IsPromoStarted() && !product->IsOwned()) product->StartPromo();
  }
}

void PromoController::OnPurchased(ShopController::ProductEntity* product) {
  if (product) product->FinishPromo();
}

}  // namespace Gameplay
