// Where the quest engine looks a saved quest's definition up by id: the quest table, or a calendar
// event's own quests.
#pragma once
#include <string>

#include "quests/QuestDescriptor.h"

namespace Quests {

class IQuestSource {
 public:
  virtual ~IQuestSource() = default;
  virtual bool TryGet(const std::string& id, QuestDescriptor& descriptor) const = 0;
};

}  // namespace Quests
