// The Elements tab: one row per element of the current building, sorted with finished elements last. Its
// badge counts the rows whose step the player can buy now (only going down while a row is repeat-buying).
// While the panel is minimised it shows a single best row, chosen again one frame after buying stops.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Signal.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuBodyRowElement.h"

namespace UI::Menu {

class MenuBodyElements : public MenuBody {
  MV_OBJECT(MenuBodyElements, MenuBody, "UI.Menu.MenuBodyElements")
 public:
  enum class BestRow : int32_t { FirstUncomplete = 0, FirstCheapestOrUnrewarded = 1, Default = 1 };

  void Refill(Gameplay::Building* building) override;
  void Sort() override;
  void CheckInteractables() override;
  void OnLayoutChanged() override;
  virtual void OnBuyingProccessIsDone(bool busy);

  BestRow BestRowBehaviour() const { return bestRowBehaviour_; }
  void SetBestRowBehaviour(BestRow behaviour);
  void ForceLayoutChanged() { OnLayoutChanged(); }
  // Shows only the best row (none for an unknown behaviour) and hides every other row and separator.
  void KeepBestRow();
  // The row KeepBestRow would keep; null when there is none.
  MenuBodyRowElement* BestRowNow() const;

  std::vector<MenuBodyRowElement*> Rows() const;
  int InteractablesCount() const { return interactablesCount_; }

  // "rowTemplate", "bestRowBehaviour", and those of every body.
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<MenuBodyRowElement> rowTemplate_;
  std::vector<engine::Ref<MenuBodyRowElement>> rows_;
  int interactablesCount_ = 0;
  BestRow bestRowBehaviour_ = BestRow::FirstCheapestOrUnrewarded;
  engine::ListenerId busyListener_ = 0;
  engine::Ref<Menu> busySource_;
};

}  // namespace UI::Menu
