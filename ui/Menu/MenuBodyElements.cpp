/*
 * Builds one row per element of a building and decides which rows are visible. Refill makes the
 * rows and then applies the layout: an expanded menu shows them all, a minimised one only the
 * best. While minimised the body listens to the menu's busy signal, so that the choice is made
 * again after buying stops.
 */
#include "ui/Menu/MenuBodyElements.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "gameplay/Building.h"

namespace UI::Menu {

std::vector<MenuBodyRowElement*> MenuBodyElements::Rows() const { return Alive(rows_); }

void MenuBodyElements::Refill(Gameplay::Building* building) {
  // Without a building the list is empty, so no element gets a row.
  const std::vector<Data::Element*> elements =
      building ? building->Elements() : std::vector<Data::Element*>{};
  RefillRows(rowTemplate_.get(), rows_, elements,
             [&](MenuBodyRowElement* row, Data::Element* element) { row->Init(this, building, element); });
  OnLayoutChanged();
}

void MenuBodyElements::Sort() {
  MenuBody::Sort<MenuBodyRowElement>(itemsPlace(), MenuBodyRowElement::Compare, rows_);
  UpdateItemsSeparations();
}

void MenuBodyElements::CheckInteractables() { CountInteractables(rows_, interactablesCount_); }

void MenuBodyElements::OnLayoutChanged() {
  // The old subscription is dropped before anything else, so repeated calls leave at most one, and
  // an expanded menu leaves none.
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
  // The delay is the length of the current frame.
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
      // Sorts a local copy by current price, leaving the displayed order alone. With no reward
      // waiting, an unfinished row at 30 wins over one at 50, even if a finished one costs 20.
      // When all are finished and claimed, the last of the copy is kept.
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
