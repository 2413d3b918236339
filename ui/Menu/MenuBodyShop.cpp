/*
 * Refreshes the shop tab's layout on opening and after purchases. Both paths meet in
 * RebuildLayout, which marks the rectangle and leaves the forced rebuild to a coroutine one frame
 * later.
 */
#include "ui/Menu/MenuBodyShop.h"

#include "engine/ui/LayoutRebuilder.h"

namespace UI::Menu {

void MenuBodyShop::Init() {
  Common::InitFramework::AfterInit<Gameplay::ShopController>(this, [this] {
    Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
    // The flag keeps a repeated Init from adding a second purchase listener.
    if (subscribed_ || !shop) return;
    subscribed_ = true;
    // A delayed call of this body: it dies with the body, and a second purchase moves it.
    shop->OnPurchased.AddListener(this, [this](Gameplay::ShopController::ProductEntity*) {
      Invoke("MenuBodyShop.RebuildLayout", rebuildDelay, [this] { RebuildLayout(); });
    });
  });
}

void MenuBodyShop::OnEnable() {
  MenuBody::OnEnable();
  RebuildLayout();
}

void MenuBodyShop::RebuildLayout() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  if (!rect) return;
  engine::LayoutRebuilder::MarkLayoutForRebuild(rect);
  // A hidden tab is only marked; OnEnable starts the full rebuild when it opens.
  if (gameObject()->activeInHierarchy()) StartCoroutine(RebuildNextFrame());
}

engine::Routine MenuBodyShop::RebuildNextFrame() {
  co_await engine::NextFrame{};
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    ++rebuildsDone_;
  }
}

}  // namespace UI::Menu
