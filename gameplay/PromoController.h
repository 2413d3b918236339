// Starts the timed promotions of shop products as the player's tower grows: each entry names a product
// and a building index, and the product's promotion starts once more buildings than that index are owned,
// unless it started before or the player already runs everything it grants. A purchase ends the product's
// promotion for good. A scene service.
#pragma once
#include <string>
#include <vector>

#include "data/Progress.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/ShopController.h"

namespace Gameplay {

class PromoController : public Common::SingletonBehaviour<PromoController> {
  MV_OBJECT(PromoController, engine::Behaviour, "Gameplay.PromoController")
 public:
  struct PromoInfo {
    std::string productId;
    int buildingIndex = 0;
    void Fields(engine::FieldVisitor& v) { v("productId", productId)("buildingIndex", buildingIndex); }
  };

  // The start-up step "Initializing PromoController"; later calls do nothing.
  void Init(Data::Progress* progress, ShopController* shop);
  void CheckOwnedBuildings(const std::vector<std::string>& ownedBuildings);
  void OnPurchased(ShopController::ProductEntity* product);

  const std::vector<PromoInfo>& Promos() const { return promos; }
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<PromoInfo> promos;
  bool initialized_ = false;
};

}  // namespace Gameplay
