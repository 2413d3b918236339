// The Upgrades tab: one row per upgrade track (the money per tap above the offline bank's length), rebuilt
// with every change of the current building; its badge counts the rows whose next level the player can buy
// now.
#pragma once
#include <vector>

#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuBodyRowUpgrade.h"

namespace UI::Menu {

class MenuBodyUpgrades : public MenuBody {
  MV_OBJECT(MenuBodyUpgrades, MenuBody, "UI.Menu.MenuBodyUpgrades")
 public:
  void Refill(Gameplay::Building* building) override;
  void Sort() override;
  void CheckInteractables() override;

  std::vector<MenuBodyRowUpgrade*> Rows() const;
  MenuBodyRowUpgrade* Row(Common::UpgradeType type) const;
  int InteractablesCount() const { return interactablesCount_; }

  // "rowTemplate", and those of every body.
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<MenuBodyRowUpgrade> rowTemplate_;
  std::vector<engine::Ref<MenuBodyRowUpgrade>> rows_;
  int interactablesCount_ = 0;
};

}  // namespace UI::Menu
