// Shows or hides parts of a screen by the state of one shop product: a preset of objects to switch for
// each of inactive, promoting, owned in part and owned (every boost it grants running). Redrawn when the
// running boosts change and on purchases and promotion events of the product.
#pragma once
#include <string>
#include <vector>

#include "data/Progress.h"
#include "foundation/InitFramework.h"
#include "gameplay/ShopController.h"

namespace UI {

class SpecialOfferVisibility : public engine::Behaviour,
                               public Common::IDependOnInit<Data::Progress>,
                               public Common::IDependOnInit<Gameplay::ShopController> {
  MV_OBJECT(SpecialOfferVisibility, engine::Behaviour, "UI.SpecialOfferVisibility")
 public:
  enum class Preset { Inactive, Active, OwnedPartially, Owned };
  struct VisibleItem {
    engine::Ref<engine::GameObject> visibleObject;
    bool isActive = false;
    void Fields(engine::FieldVisitor& v) { v("visibleObject", visibleObject)("isActive", isActive); }
  };

  virtual Preset GetPreset();
  virtual void UpdateView();
  const std::vector<VisibleItem>& Items(Preset preset) const;
  Gameplay::ShopController::ProductEntity* Product();

  // "productId", "inactive", "active", "ownedPartially", "owned".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

  std::string productId_;

 private:
  std::vector<VisibleItem> inactive_, active_, ownedPartially_, owned_;
  Gameplay::ShopController::ProductEntity* productEntity_ = nullptr;
};

}  // namespace UI
