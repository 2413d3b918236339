// The countdown of one shop product's promotion: it runs to the promotion's end while the product is
// promoted and stops otherwise, re-checking at its own end and at every promotion event of the product.
#pragma once
#include <string>

#include "foundation/InitFramework.h"
#include "foundation/Timer.h"
#include "gameplay/ShopController.h"

namespace UI {

class ShopTimer : public Common::Timer, public Common::IDependOnInit<Gameplay::ShopController> {
  MV_OBJECT(ShopTimer, Common::Timer, "UI.ShopTimer")
 public:
  void Check();
  const std::string& productId() const { return productId_; }

  // "productId" and the countdown's own fields.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  std::string productId_;
  bool subscribed_ = false;
};

}  // namespace UI
