/*
 * Reads the total decoration count from Progress, using the GetDecorCount overload that takes no
 * building name. Without Progress it is 0 and no listener is attached.
 */
#include "quests/Entities/DecorCount.h"

#include <algorithm>

#include "data/Progress.h"

namespace Quests::Entities {

std::unique_ptr<Entity> DecorCount::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<DecorCount>();
}

double DecorCount::Value() const {
  const Data::Progress* progress = Data::Progress::Instance();
  return progress ? progress->GetDecorCount() : 0;
}

double DecorCount::ClampValue(double value) const { return std::max(value, 0.0); }

void DecorCount::SubscribeOnChange(Callback callback) {
  // The building name is ignored on purpose: a change in any building alters the total.
  if (Data::Progress* progress = Data::Progress::Instance())
    Listen(progress, progress->OnDecorCountChanged, [callback](const std::string&, int) { callback(); });
}

}  // namespace Quests::Entities
