// The player's tap-income upgrade level; a target reaches at most the levels the owned buildings offer.
#pragma once
#include <memory>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class ActiveIncomeUpgradesCount : public Entity {
 public:
  ActiveIncomeUpgradesCount() : Entity("ActiveIncomeUpgradesCount") {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
