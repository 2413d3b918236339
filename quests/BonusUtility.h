// Chooses a quest row's reward: the boost its reward name names, else its hard-money amount.
#pragma once
#include <memory>

#include "quests/IBonus.h"
#include "quests/QuestDescriptor.h"

namespace Quests {

class BonusUtility {
 public:
  static std::unique_ptr<IBonus> GetReward(const QuestDescriptor& descriptor);
};

}  // namespace Quests
