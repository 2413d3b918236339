/*
 * Walks the controller's events and their impacts and copies out the descriptor of the first quest
 * impact whose current id equals the requested one.
 */
#include "quests/RealEventsQuestsSource.h"

#include "quests/Impacts.h"
#include "quests/RealEventsController.h"

namespace Quests {

bool RealEventsQuestsSource::TryGet(const std::string& id, QuestDescriptor& descriptor) const {
  // Cleared before any test, so a failed lookup leaves no stale data.
  descriptor = QuestDescriptor{};
  RealEventsController* controller = RealEventsController::Instance();
  if (!controller) return false;
  for (const RealEvent& event : controller->Events())
    for (Impact* impact : event.Impacts())
      if (auto* quests = dynamic_cast<ImpactQuests*>(impact); quests && quests->QuestId() == id) {
        descriptor = quests->Descriptor();
        return true;
      }
  return false;
}

}  // namespace Quests
