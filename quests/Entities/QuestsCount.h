// Quests completed or claimed, as saved; the event quests of calendar events track it. A target reaches at
// most the quest table's rows not yet saved as started.
#pragma once
#include <memory>

#include "quests/Entities/Entity.h"

namespace Quests::Entities {

class QuestsCount : public Entity {
 public:
  QuestsCount() : Entity("QuestsCount") {}
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override;
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
};

}  // namespace Quests::Entities
