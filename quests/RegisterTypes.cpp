#include "quests/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "quests/PredefinedQuests.h"

namespace Quests {
void RegisterQuestsTypes() { engine::RegisterType<PredefinedQuests>(); }
}  // namespace Quests
