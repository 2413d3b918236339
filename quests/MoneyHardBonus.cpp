/*
 * Pays a fixed amount of hard currency into the progress and reports it to analytics as a quest
 * earning; no claim is remembered, so each call pays again.
 */
#include "quests/MoneyHardBonus.h"

#include "data/Progress.h"
#include "data/Style.h"
#include "foundation/IGameAnalytics.h"

namespace Quests {

engine::NamedAsset* MoneyHardBonus::Icon() const {
  const Data::Style* style = Data::Style::Instance();
  return style ? style->IconHard() : nullptr;
}

void MoneyHardBonus::Claim() {
  if (Data::Progress* progress = Data::Progress::Instance())
    progress->AddMoney(Common::Currency::Hard, amount);
  Common::GameAnalyticsLocator::Get()->LogHardEarning("quest", amount);
}

}  // namespace Quests
