/*
 * Reads the bank-time level from Progress and takes its ceiling from Balance, so either can be
 * absent on its own: no Progress gives a value of 0, no Balance a ceiling of 0.
 */
#include "quests/Entities/BankTimeUpgradesCount.h"

#include <algorithm>

#include "data/Balance.h"
#include "data/Progress.h"

namespace Quests::Entities {

std::unique_ptr<Entity> BankTimeUpgradesCount::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<BankTimeUpgradesCount>();
}

double BankTimeUpgradesCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress ? progress->BankTimeLevel() : 0;
}

double BankTimeUpgradesCount::ClampValue(double value) const {
  const Data::Balance* balance = Data::Balance::Instance();
  const int levels = balance ? balance->BankTime().UpgradesCount() : 0;
  // std::clamp requires the upper bound not to be below the lower one, hence max(0, levels). With
  // 5 levels, a target of 8 becomes 5.
  return std::clamp(value, 0.0, static_cast<double>(std::max(0, levels)));
}

void BankTimeUpgradesCount::SubscribeOnChange(Callback callback) {
  if (Data::Progress* progress = Data::Progress::Instance())
    Listen(progress, progress->OnBankTimeLevelChanged, [callback](int) { callback(); });
}

}  // namespace Quests::Entities
