// Builds a running quest from its definition: the tracked quantity by its class name, the target
// bounded to what the quantity can reach, and the reward. A quantity already at its target starts just
// below it, so the quest completes at once and its target always lies above its start.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "quests/Entities/Entity.h"
#include "quests/Quest.h"
#include "quests/QuestDescriptor.h"

namespace Quests {

class QuestsFactory {
 public:
  using Creator = std::function<std::unique_ptr<Entity>(const QuestDescriptor&)>;

  // None for a blank id or a quantity no kind is registered for. A NaN initial value stands for the
  // quantity's value now.
  static std::shared_ptr<Quest> Create(const QuestDescriptor& descriptor, double initialValue);
  // The kinds by class name.
  static const std::map<std::string, Creator>& EntityCreators();
};

}  // namespace Quests
