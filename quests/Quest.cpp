/*
 * Measures progress as the share of the way from the initial to the target value, and passes on
 * the quantity's changes to the quest's own listeners.
 */
#include "quests/Quest.h"

#include <algorithm>

namespace Quests {

Quest::Quest(std::string id, std::unique_ptr<Quests::Entity> entity, double initialValue, double targetValue,
             std::unique_ptr<IBonus> reward)
    : id(std::move(id)),
      entity(std::move(entity)),
      initialValue(initialValue),
      targetValue(targetValue),
      reward(std::move(reward)) {
  // The parameter of the same name has been moved from, so this-> is needed to reach the member.
  this->entity->SubscribeOnChange([this] { OnChanged.Invoke(); });
}

void Quest::SetForceComplete(bool value) {
  forceComplete = value;
  OnChanged.Invoke();
}

bool Quest::IsComplete() const { return forceComplete || Ratio() > completeThreshold; }

float Quest::CompleteProgress() const {
  if (forceComplete) return 1;
  // From 10 to 30, a value of 25 gives 0.75; a value below the start shows as 0.
  return static_cast<float>(std::clamp(Ratio(), 0.0, 1.0));
}

std::string Quest::TranslationId() const {
  const std::string sub = entity->SubId();
  const bool blank = sub.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
  return "Quest_" + entity->Id() + (blank ? "" : "_" + sub);
}

}  // namespace Quests
