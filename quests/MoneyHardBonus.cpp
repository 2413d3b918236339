#include "quests/MoneyHardBonus.h"

#include "data/Progress.h"
#include "data/Style.h"

namespace Quests {

engine::NamedAsset* MoneyHardBonus::Icon() const {
  const Data::Style* style = Data::Style::Instance();
  return style ? style->IconHard() : nullptr;
}

void MoneyHardBonus::Claim() {
  if (Data::Progress* progress = Data::Progress::Instance())
    progress->AddMoney(Common::Currency::Hard, amount);
  // The hard-money earning ("quest") joins the analytics here once the game's events exist.
}

}  // namespace Quests
