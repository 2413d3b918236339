// The offer panel of one shop product: a tile per boost it grants, the product's picture, its shop button,
// and the objects and components shown while the offer can be bought or once it cannot (promotion over).
// A purchase of the product ends its promotion at once and raises the panel's own "purchase completed".
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIEvent.h"
#include "gameplay/ShopController.h"
#include "ui/Menu/ShopButton.h"
#include "ui/Offers/OfferContent.h"

namespace UI {

class SpecialOffer : public engine::Behaviour {
  MV_OBJECT(SpecialOffer, engine::Behaviour, "UI.SpecialOffer")
 public:
  // Binds the panel to its product (this one, or `newProductId`) and builds its tiles.
  void Init();
  void Init(const std::string& newProductId);
  void UpdateView();

  Gameplay::ShopController::ProductEntity* AttachedProduct() const { return productEntity_; }
  const std::string& ProductId() const { return productId_; }
  std::vector<OfferContent*> Tiles() const;
  engine::UIEvent<>& onPurchaseCompleted() { return onPurchaseCompleted_; }

  // "productId", "offerTemplate", "icon", "container", "shopButton", "onAvaliableObjects",
  // "onAvailableComponents", "onNotAvaliableObject", "onNotAvaliableComponents", "onPurchaseCompleted".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ClearTiles();
  Gameplay::ShopController::ProductEntity* Lookup();

  std::string productId_;
  engine::Ref<OfferContent> offerTemplate_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Transform> container_;
  engine::Ref<Menu::ShopButton> shopButton_;
  std::vector<engine::Ref<engine::GameObject>> onAvaliableObjects_;
  std::vector<engine::Ref<engine::Behaviour>> onAvailableComponents_;
  std::vector<engine::Ref<engine::GameObject>> onNotAvaliableObject_;
  std::vector<engine::Ref<engine::Behaviour>> onNotAvaliableComponents_;
  engine::UIEvent<> onPurchaseCompleted_;
  std::vector<engine::Ref<OfferContent>> spawnedBonuses_;
  // The catalogue is built once per run and never moves; the id guards against a stale entry.
  Gameplay::ShopController::ProductEntity* productEntity_ = nullptr;
};

}  // namespace UI
