// The player's level.
#pragma once
#include <memory>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

// Adds no fields to its base: the value and the change notice both come from the progress
// instance, so there is nothing to keep in step.
class PlayerLevel : public Entity {
 public:
  PlayerLevel() : Entity("PlayerLevel") {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
