/*
 * Binds a panel to a product id. Init looks the product up, rebuilds one tile per boost and ends
 * in UpdateView, which redraws the tiles and switches the objects and components for an open or a
 * finished promotion. Awake does this with the configured id and then listens to the shop; a
 * caller may run Init again with another id. The listeners compare with the id held when the event
 * arrives, so they follow the panel to its new product without subscribing again.
 */
#include "ui/Offers/SpecialOffer.h"

namespace UI {

void SpecialOffer::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("productId", productId_)("offerTemplate", offerTemplate_)("icon", icon_)("container", container_)(
      "shopButton", shopButton_)("onAvaliableObjects", onAvaliableObjects_)(
      "onAvailableComponents", onAvailableComponents_)("onNotAvaliableObject", onNotAvaliableObject_)(
      "onNotAvaliableComponents", onNotAvaliableComponents_)("onPurchaseCompleted", onPurchaseCompleted_);
}

void SpecialOffer::Awake() {
  Init();
  if (Gameplay::ShopController* shop = Gameplay::ShopController::Instance()) {
    shop->OnPurchased.AddListener(this, [this](Gameplay::ShopController::ProductEntity* product) {
      if (!product || product->Id() != productId_) return;
      // The order matters: the promotion ends first so that UpdateView draws the finished state,
      // and the panel's own listeners run last, when that state is already on screen.
      product->FinishPromo();
      UpdateView();
      onPurchaseCompleted_.Invoke();
    });
    shop->OnPromo.AddListener(this, [this](Gameplay::ShopController::ProductEntity* product) {
      if (product && product->Id() == productId_) UpdateView();
    });
  }
}

void SpecialOffer::OnEnable() { UpdateView(); }

Gameplay::ShopController::ProductEntity* SpecialOffer::Lookup() {
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  Gameplay::ShopController::ProductEntity* product = nullptr;
  // A failed lookup stores null, so the entry of the product bound before does not linger under a
  // new id.
  productEntity_ = shop && shop->TryGet(productId_, product) ? product : nullptr;
  return productEntity_;
}

void SpecialOffer::Init() { Init(productId_); }

void SpecialOffer::Init(const std::string& newProductId) {
  productId_ = newProductId;
  Gameplay::ShopController::ProductEntity* product = Lookup();
  if (!product) {
    if (shopButton_) shopButton_->gameObject()->SetActive(false);
    return;
  }
  if (shopButton_ && shopButton_->ProductId().empty()) shopButton_->SetProductId(productId_);
  if (offerTemplate_) {
    ClearTiles();
    // Without a container the tiles become children of the panel itself, beside its other parts.
    engine::Transform* parent = container_ ? container_.get() : transform();
    for (Data::Boosts::Boost* boost : product->Content()) {
      engine::GameObject* clone = engine::Instantiate(offerTemplate_->gameObject(), parent);
      if (!clone) continue;
      clone->transform()->SetLocalScale({1, 1, 1});
      // A clone takes over the template's active state, so one made from a hidden template has to
      // be switched on.
      clone->SetActive(true);
      OfferContent* tile = clone->GetComponent<OfferContent>();
      if (!tile) continue;
      tile->Init(boost);
      spawnedBonuses_.emplace_back(tile);
    }
  }
  UpdateView();
}

void SpecialOffer::ClearTiles() {
  for (auto& tile : spawnedBonuses_)
    if (tile) engine::Destroy(tile->gameObject());
  spawnedBonuses_.clear();
  // In a container everything but the template goes, including children this panel did not create.
  // Without one only the tracked tiles go, since the panel's other children are not tiles.
  if (!container_) return;
  // A template kept inside its own container stays: it is what the next tiles are cloned from.
  engine::GameObject* keep = offerTemplate_ ? offerTemplate_->gameObject() : nullptr;
  for (int i = 0; i < container_->childCount(); ++i) {
    engine::GameObject* child = container_->GetChild(i)->gameObject();
    if (child != keep) engine::Destroy(child);
  }
}

// Tiles destroyed elsewhere are left out, so the result can be shorter than the list of boosts.
std::vector<OfferContent*> SpecialOffer::Tiles() const {
  std::vector<OfferContent*> out;
  for (const auto& tile : spawnedBonuses_)
    if (tile) out.push_back(tile.get());
  return out;
}

void SpecialOffer::UpdateView() {
  // A null entry is looked up again here, so a panel bound before the product could be found
  // catches up on a later redraw.
  Gameplay::ShopController::ProductEntity* product = productEntity_ ? productEntity_ : Lookup();
  if (!product) return;
  if (icon_ && product->Icon()) icon_->SetSprite(product->Icon());
  for (auto& tile : spawnedBonuses_)
    if (tile) tile->Draw();
  // This flag alone drives both groups, so they are always opposite. A product that is not
  // promoted but whose promotion does not count as finished still shows the available group.
  const bool finished = product->IsPromoFinished();
  for (auto& o : onAvaliableObjects_)
    if (o) o->SetActive(!finished);
  for (auto& c : onAvailableComponents_)
    if (c) c->SetEnabled(!finished);
  for (auto& o : onNotAvaliableObject_)
    if (o) o->SetActive(finished);
  for (auto& c : onNotAvaliableComponents_)
    if (c) c->SetEnabled(finished);
}

}  // namespace UI
