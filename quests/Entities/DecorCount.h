// Decorations owned over all owned buildings.
#pragma once
#include <memory>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

// Unlike BuildingDecorCount it is not tied to a building, so it needs no descriptor.
class DecorCount : public Entity {
 public:
  DecorCount() : Entity("DecorCount") {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  // Raises negative targets to 0 and sets no ceiling.
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
