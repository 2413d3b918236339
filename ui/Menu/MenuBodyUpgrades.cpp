#include "ui/Menu/MenuBodyUpgrades.h"

#include <algorithm>

namespace UI::Menu {

void MenuBodyUpgrades::Fields(engine::FieldVisitor& v) {
  MenuBody::Fields(v);
  v("rowTemplate", rowTemplate_);
}

void MenuBodyUpgrades::Refill(Gameplay::Building* building) {
  for (auto& r : rows_)
    if (r) engine::Destroy(r->gameObject());
  rows_.clear();
  if (rowTemplate_ && itemsPlace())
    for (Common::UpgradeType type : Common::UpgradeTypes::All) {
      MenuBodyRowUpgrade* row = engine::Instantiate(rowTemplate_.get(), itemsPlace());
      if (!row) continue;
      rows_.emplace_back(row);
      row->Init(this, building, type);
    }
  RefillSeparators(std::max(0, static_cast<int>(rows_.size()) - 1));
  Sort();
}

void MenuBodyUpgrades::Sort() {
  MenuBody::Sort<MenuBodyRowUpgrade>(itemsPlace(), MenuBodyRowUpgrade::Compare, rows_);
  UpdateItemsSeparations();
}

void MenuBodyUpgrades::CheckInteractables() {
  int n = 0;
  for (auto& r : rows_)
    if (r && r->Interactable()) ++n;
  Menu* m = menu();
  if (!m || !m->IsUIBusy() || n < interactablesCount_) {
    interactablesCount_ = n;
    RaiseMissedActionsCountChanged(n);
  }
}

std::vector<MenuBodyRowUpgrade*> MenuBodyUpgrades::Rows() const {
  std::vector<MenuBodyRowUpgrade*> out;
  for (const auto& r : rows_)
    if (r) out.push_back(r.get());
  return out;
}

MenuBodyRowUpgrade* MenuBodyUpgrades::Row(Common::UpgradeType type) const {
  for (const auto& r : rows_)
    if (r && r->Type() == type) return r.get();
  return nullptr;
}

}  // namespace UI::Menu
