// The button of one shop product: the title, hint and icon of each boost it grants, its price as the store
// gives it (or the catalogue's price tier while the store has no offer), the discount a "(-30%)" in the
// description announces with the price before it, and a click that buys the product through the shop. It
// cannot be pressed without the store's offer, nor while a purchase of its product waits for the store.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/InitFramework.h"
#include "gameplay/ShopController.h"

namespace UI::Menu {

class ShopButton : public engine::Behaviour, public Common::IDependOnInit<Gameplay::ShopController> {
  MV_OBJECT(ShopButton, engine::Behaviour, "UI.Menu.ShopButton")
 public:
  struct DiscountInfo {
    std::vector<engine::Ref<engine::GameObject>> ui;  // shown only with a discount
    engine::Ref<engine::Text> percentage;
    engine::Ref<engine::Text> oldPrice;
    void Show(bool on);
    void Fields(engine::FieldVisitor& v) { v("ui", ui)("percentage", percentage)("oldPrice", oldPrice); }
  };
  struct ProductStuffUI {
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> hint;
    engine::Ref<engine::Image> icon;
    void Fields(engine::FieldVisitor& v) { v("title", title)("hint", hint)("icon", icon); }
  };

  const std::string& ProductId() const { return productId_; }
  void SetProductId(const std::string& productId);

  void UpdateAll();
  void UpdateProductStuff();
  void UpdateProduct();
  void Purchase();

  // The first "(-30%)", "( 30 )" or "(30%)" of a description as a fraction (0.3); 0 without one.
  static float DescriptionToDiscount(const std::string& description);

  engine::Button* button() const { return button_.get(); }
  engine::Text* price() const { return price_.get(); }
  const DiscountInfo& discount() const { return discount_; }
  const std::vector<ProductStuffUI>& productStuff() const { return productStuff_; }

  // "productId", "price", "discount", "productStuff".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool HasOffer() const;

  std::string productId_;
  engine::Ref<engine::Text> price_;
  DiscountInfo discount_;
  std::vector<ProductStuffUI> productStuff_;
  engine::Ref<engine::Button> button_;
  Common::ListenerId languageListener_ = 0;
};

}  // namespace UI::Menu
