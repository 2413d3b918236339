/*
 * Reads the level from the progress instance on each call and stores no copy of it, so without
 * that instance the value is 0 and nothing is subscribed.
 */
#include "quests/Entities/PlayerLevel.h"

#include <algorithm>

#include "data/Progress.h"

namespace Quests::Entities {

std::unique_ptr<Entity> PlayerLevel::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<PlayerLevel>();
}

double PlayerLevel::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress ? progress->LevelUp() : 0;
}

// Raises a negative target to 0; there is no upper limit.
double PlayerLevel::ClampValue(double value) const { return std::max(value, 0.0); }

void PlayerLevel::SubscribeOnChange(Callback callback) {
  if (Data::Progress* progress = Data::Progress::Instance())
    Listen(progress, progress->OnLevelChanged, [callback](int) { callback(); });
}

}  // namespace Quests::Entities
