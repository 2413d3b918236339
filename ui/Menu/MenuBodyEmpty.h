// A body with nothing in it yet: the tabs whose screens come later (upgrades, shop, collection) stand in
// the menu with it until their own body replaces it in the menu's sections.
#pragma once
#include "ui/Menu/MenuBody.h"

namespace UI::Menu {

class MenuBodyEmpty : public MenuBody {
  MV_OBJECT(MenuBodyEmpty, MenuBody, "UI.Menu.MenuBodyEmpty")
 public:
  void Refill(Gameplay::Building*) override {}
};

}  // namespace UI::Menu
