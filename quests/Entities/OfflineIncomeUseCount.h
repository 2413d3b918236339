// Offline incomes collected since this quantity was made: a pending income that empties counts one. The
// count is its own and starts again with every quest that tracks it.
#pragma once
#include <memory>

#include "foundation/Event.h"
#include "gameplay/IncomeController.h"
#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class OfflineIncomeUseCount : public Entity {
 public:
  OfflineIncomeUseCount();
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override { return useCount; }
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
  void Dispose() override;

 private:
  void OnOfflineIncomeChanged(const Gameplay::IncomeController::OfflineIncomeInfo& info);

  Gameplay::IncomeController::OfflineIncomeInfo prevInfo;
  int useCount = 0;
  std::vector<Callback> onChanged;
};

}  // namespace Quests::Entities
