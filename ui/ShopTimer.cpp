/*
 * Keeps a countdown in step with one product's promotion: once the shop is initialised, Awake
 * subscribes and calls Check, which looks the product up afresh and starts or stops the timer.
 */
#include "ui/ShopTimer.h"

namespace UI {

void ShopTimer::Fields(engine::FieldVisitor& v) {
  Common::Timer::Fields(v);
  v("productId", productId_);
}

void ShopTimer::Awake() {
  OnFinish().AddListener([this] { Check(); }, this);
  Common::InitFramework::AfterInit<Gameplay::ShopController>(this, [this] {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    Gameplay::ShopController::ProductEntity* product = nullptr;
    if (!shop->TryGet(productId_, product)) return;
    // The flag keeps the promotion listener single should this callback run again.
    if (!subscribed_) {
      subscribed_ = true;
      shop->OnPromo.AddListener(this, [this](Gameplay::ShopController::ProductEntity* p) {
        if (p && p->Id() == productId_) Check();
      });
    }
    Check();
  });
}

void ShopTimer::Check() {
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  Gameplay::ShopController::ProductEntity* product = nullptr;
  // An unknown product leaves the countdown as it was.
  if (!shop || !shop->TryGet(productId_, product)) return;
  if (product->IsPromoting())
    Run(product->PromoFinishTime());
  else if (FinishTime() >= 0)
    Stop();
}

}  // namespace UI
