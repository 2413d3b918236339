#include "quests/RegisterTypes.h"

namespace Quests {
void RegisterQuestsTypes() {}
}  // namespace Quests
