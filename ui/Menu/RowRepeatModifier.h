// Speeds a row's hold-to-repeat up while income-rate boosts run: the repeat rate is the product, over the
// active income-rate boosts, of the logarithm of each boost's rate to the base incomeRateLogBase (1 until
// the boosts first change).
#pragma once
#include <vector>

#include "data/Progress.h"
#include "engine/core/Behaviour.h"
#include "foundation/InitFramework.h"

namespace UI::Menu {

class MenuBodyRow;

class RowRepeatModifier : public engine::Behaviour, public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(RowRepeatModifier, engine::Behaviour, "UI.Menu.RowRepeatModifier")
 public:
  // The repeat rate under these boost records.
  float RateFor(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) const;

  // "incomeRateLogBase".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void OnBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts);
  float incomeRateLogBase_ = 1.5f;
  engine::Ref<MenuBodyRow> row_;
};

}  // namespace UI::Menu
