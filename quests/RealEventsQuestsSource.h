// The quest source of the calendar events: a saved event quest is found by its id among the events' quest
// impacts, so the quest engine can restore it. An id names one occurrence (its year), so it is found only
// once a check has placed its event at that occurrence.
#pragma once
#include <string>

#include "quests/QuestSourceBase.h"

namespace Quests {

class RealEventsQuestsSource : public QuestSourceBase {
  MV_OBJECT(RealEventsQuestsSource, QuestSourceBase, "Quests.RealEventsQuestsSource")
 public:
  bool TryGet(const std::string& id, QuestDescriptor& descriptor) const override;
};

}  // namespace Quests
