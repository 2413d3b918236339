/*
 * Counts collections by comparing each reported offline income with the one remembered before it.
 * The constructor subscribes and then takes the current income as the baseline; each report
 * replaces that baseline, and a change from pending to empty raises the count and runs the
 * callbacks.
 */
#include "quests/Entities/OfflineIncomeUseCount.h"

#include <algorithm>

namespace Quests::Entities {

using Gameplay::IncomeController;

OfflineIncomeUseCount::OfflineIncomeUseCount() : Entity("OfflineIncomeUseCount") {
  IncomeController* income = IncomeController::Instance();
  if (!income) return;
  Listen(income, income->OnOfflineIncomeChanged,
         [this](IncomeController::OfflineIncomeInfo info) { OnOfflineIncomeChanged(info); });
  // Income already pending when tracking starts becomes the baseline, so collecting it counts.
  prevInfo = income->OfflineIncome();
}

std::unique_ptr<Entity> OfflineIncomeUseCount::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<OfflineIncomeUseCount>();
}

double OfflineIncomeUseCount::ClampValue(double value) const { return std::max(value, 0.0); }

void OfflineIncomeUseCount::SubscribeOnChange(Callback callback) {
  if (callback) onChanged.push_back(std::move(callback));
}

void OfflineIncomeUseCount::Dispose() {
  Entity::Dispose();
  onChanged.clear();
}

void OfflineIncomeUseCount::OnOfflineIncomeChanged(const IncomeController::OfflineIncomeInfo& info) {
  // Only a collection counts: pending income that empties. A new income arriving does not.
  const bool collected = prevInfo.IsAny() && !info.IsAny();
  prevInfo = info;
  if (!collected) return;
  useCount++;
  // The loop runs over a copy, so a callback may add or clear subscribers without invalidating it.
  const auto callbacks = onChanged;
  for (const auto& callback : callbacks) callback();
}

}  // namespace Quests::Entities
