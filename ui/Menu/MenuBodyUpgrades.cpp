/*
 * Builds one row per upgrade type, sorts them and keeps the count of rows that can be bought.
 */
#include "ui/Menu/MenuBodyUpgrades.h"

#include <algorithm>

namespace UI::Menu {

void MenuBodyUpgrades::Fields(engine::FieldVisitor& v) {
  MenuBody::Fields(v);
  v("rowTemplate", rowTemplate_);
}

void MenuBodyUpgrades::Refill(Gameplay::Building* building) {
  // Rows are initialized before Sort, because the comparison reads their levels and prices.
  RefillRows(rowTemplate_.get(), rows_, Common::UpgradeTypes::All,
             [&](MenuBodyRowUpgrade* row, Common::UpgradeType type) { row->Init(this, building, type); });
  Sort();
}

void MenuBodyUpgrades::Sort() {
  MenuBody::Sort<MenuBodyRowUpgrade>(itemsPlace(), MenuBodyRowUpgrade::Compare, rows_);
  UpdateItemsSeparations();
}

// Each row calls this at the end of its own refresh, so the count follows money and level changes.
void MenuBodyUpgrades::CheckInteractables() { CountInteractables(rows_, interactablesCount_); }

std::vector<MenuBodyRowUpgrade*> MenuBodyUpgrades::Rows() const { return Alive(rows_); }

MenuBodyRowUpgrade* MenuBodyUpgrades::Row(Common::UpgradeType type) const {
  for (const auto& r : rows_)
    if (r && r->Type() == type) return r.get();
  return nullptr;
}

}  // namespace UI::Menu
