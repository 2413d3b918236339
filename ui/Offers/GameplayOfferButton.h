// The HUD button of a promoted product: shown and pressable while the product is promoted and nothing it
// grants runs yet; a tap first tells its listeners (analytics) and then opens the product's offer dialog,
// unless an offer dialog is open already.
#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "gameplay/ShopController.h"

namespace UI {

class GameplayOfferButton : public engine::Behaviour, public Common::IDependOnInit<Gameplay::ShopController> {
  MV_OBJECT(GameplayOfferButton, engine::Behaviour, "UI.GameplayOfferButton")
 public:
  // Raised with the button before its offer opens.
  static Common::EventConcrete<GameplayOfferButton*>& OnClicked();

  bool IsActivatable() const { return isActivatable_; }
  const std::string& ProductId() const { return productId_; }
  // Looked up in the catalogue once.
  Gameplay::ShopController::ProductEntity* Product();
  void Draw();
  // Opens the offer dialog; whether one opened.
  bool Open();
  engine::Button* button() const { return button_.get(); }

  // "productId", "icon", "button", "offerUI".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  static Common::EventOf<GameplayOfferButton, GameplayOfferButton*>& Clicked();

  bool isActivatable_ = false;
  std::string productId_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::GameObject> offerUI_;
  Gameplay::ShopController::ProductEntity* product_ = nullptr;
  bool searched_ = false;
};

}  // namespace UI
