/*
 * Reads the tap-income level from Progress and tells a quest when it changes. Without a Progress
 * instance the value is 0 and nothing is subscribed.
 */
#include "quests/Entities/ActiveIncomeUpgradesCount.h"

#include <algorithm>

#include "data/Balance.h"
#include "data/Progress.h"

namespace Quests::Entities {

std::unique_ptr<Entity> ActiveIncomeUpgradesCount::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<ActiveIncomeUpgradesCount>();
}

double ActiveIncomeUpgradesCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress ? progress->MoneySoftIncrementLevel() : 0;
}

// The limit depends on the buildings owned at the time of the call. With 12 levels on offer, a
// target of 20 becomes 12 and -3 becomes 0; without progress or balance every target becomes 0.
double ActiveIncomeUpgradesCount::ClampValue(double value) const {
  const Data::Progress* progress = Data::Progress::Instance();
  const Data::Balance* balance = Data::Balance::Instance();
  const int levels =
      progress && balance ? balance->GetMoneySoftIncrementLevelsCount(progress->OwnedBuildings()) : 0;
  return std::clamp(value, 0.0, static_cast<double>(std::max(0, levels)));
}

// The new level is not passed on; the receiver reads Value() again.
void ActiveIncomeUpgradesCount::SubscribeOnChange(Callback callback) {
  if (Data::Progress* progress = Data::Progress::Instance())
    Listen(progress, progress->OnMoneySoftIncrementLevelChanged, [callback](int) { callback(); });
}

}  // namespace Quests::Entities
