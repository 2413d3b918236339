// The player's bank-time upgrade level; a target reaches at most the balance's levels.
#pragma once
#include <memory>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class BankTimeUpgradesCount : public Entity {
 public:
  BankTimeUpgradesCount() : Entity("BankTimeUpgradesCount") {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
