// The Shop tab: the shop's product buttons and the shop boost buttons its template lays out. The body only
// keeps that layout fresh: rebuilt when the tab opens and 0.1 s after each purchase, once a frame has let
// the buttons take their new texts.
#pragma once
#include "engine/time/Routine.h"
#include "foundation/InitFramework.h"
#include "gameplay/ShopController.h"
#include "ui/Menu/MenuBody.h"

namespace UI::Menu {

class MenuBodyShop : public MenuBody, public Common::IDependOnInit<Gameplay::ShopController> {
  MV_OBJECT(MenuBodyShop, MenuBody, "UI.Menu.MenuBodyShop")
 public:
  static constexpr double rebuildDelay = 0.1;

  void Init() override;
  void Refill(Gameplay::Building*) override {}
  // Marks the body's rectangle, and rebuilds its layout at once one frame later.
  void RebuildLayout();
  // How many rebuilds ran to their end (what the frame after a purchase shows).
  int RebuildsDone() const { return rebuildsDone_; }

 protected:
  void OnEnable() override;

 private:
  engine::Routine RebuildNextFrame();

  bool subscribed_ = false;
  int rebuildsDone_ = 0;
};

}  // namespace UI::Menu
