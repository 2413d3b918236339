// The asset base of further quest sources beside the quest table (a calendar event's own quests): the
// quest engine asks them, in order, for saved quests the table does not know.
#pragma once
#include "engine/core/Resources.h"
#include "quests/IQuestSource.h"

namespace Quests {

class QuestSourceBase : public engine::DataAsset, public IQuestSource {
  MV_OBJECT(QuestSourceBase, engine::DataAsset, "Quests.QuestSourceBase")
};

}  // namespace Quests
