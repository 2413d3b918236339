#include "ui/Menu/MenuBodyElements.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "gameplay/Building.h"

namespace UI::Menu {

std::vector<MenuBodyRowElement*> MenuBodyElements::Rows() const {
  std::vector<MenuBodyRowElement*> out;
  for (auto& r : rows_)
    if (r) out.push_back(r.get());
  return out;
}

void MenuBodyElements::Refill(Gameplay::Building* building) {
  for (auto& r : rows_)
    if (r) engine::Destroy(r->gameObject());
  rows_.clear();
  std::vector<Data::Element*> elements = building ? building->Elements() : std::vector<Data::Element*>{};
  if (rowTemplate_ && itemsPlace())
    for (Data::Element* element : elements) {
      MenuBodyRowElement* row = engine::Instantiate(rowTemplate_.get(), itemsPlace());
      if (!row) continue;
      rows_.emplace_back(row);
      row->Init(this, building, element);
    }
  RefillSeparators(std::max(0, static_cast<int>(rows_.size()) - 1));
  OnLayoutChanged();
}

void MenuBodyElements::Sort() {
  MenuBody::Sort<MenuBodyRowElement>(itemsPlace(), MenuBodyRowElement::Compare, rows_);
  UpdateItemsSeparations();
}

void MenuBodyElements::CheckInteractables() {
  int n = 0;
  for (auto& r : rows_)
    if (r && r->Interactable()) ++n;
  Menu* m = menu();
  if (!m || !m->IsUIBusy() || n < interactablesCount_) {
    interactablesCount_ = n;
    RaiseMissedActionsCountChanged(n);
  }
}

void MenuBodyElements::OnLayoutChanged() {
  if (busySource_) busySource_->OnUIBusy.RemoveListener(busyListener_);
  busySource_ = nullptr;
  busyListener_ = 0;
  Menu* m = menu();
  if (!m || !m->IsMinimized()) {
    SetRowsVisible(true);
    return;
  }
  KeepBestRow();
  busySource_ = m;
  busyListener_ = m->OnUIBusy.AddListener(this, [this](bool busy) { OnBuyingProccessIsDone(busy); });
}

void MenuBodyElements::OnBuyingProccessIsDone(bool busy) {
  if (busy) return;
  Invoke("KeepBestRow", engine::Time::deltaTime(), [this] { KeepBestRow(); });
}

void MenuBodyElements::SetBestRowBehaviour(BestRow behaviour) {
  bestRowBehaviour_ = behaviour;
  OnLayoutChanged();
}

MenuBodyRowElement* MenuBodyElements::BestRowNow() const {
  std::vector<MenuBodyRowElement*> rows = Rows();
  if (rows.empty()) return nullptr;
  switch (bestRowBehaviour_) {
    case BestRow::FirstUncomplete:
      for (MenuBodyRowElement* r : rows)
        if (!r->IsComplete()) return r;
      return rows.back();
    case BestRow::FirstCheapestOrUnrewarded: {
      for (MenuBodyRowElement* r : rows)
        if (r->IsComplete() && !r->IsRewardClaimed()) return r;
      std::stable_sort(rows.begin(), rows.end(), [](MenuBodyRowElement* a, MenuBodyRowElement* b) {
        return a->BuyPrice() < b->BuyPrice();
      });
      for (MenuBodyRowElement* r : rows)
        if (!r->IsComplete()) return r;
      return rows.back();
    }
  }
  return nullptr;
}

void MenuBodyElements::KeepBestRow() {
  MenuBodyRowElement* best = BestRowNow();
  for (MenuBodyRowElement* r : Rows()) r->gameObject()->SetActive(r == best);
  for (auto& line : SeparationLines())
    if (line) line->SetActive(false);
}

void MenuBodyElements::Fields(engine::FieldVisitor& v) {
  MenuBody::Fields(v);
  v("rowTemplate", rowTemplate_)("bestRowBehaviour", bestRowBehaviour_);
}

}  // namespace UI::Menu
