/*
 * Turns a quest row into its reward object.
 */
#include "quests/BonusUtility.h"

#include "gameplay/BoostsController.h"
#include "quests/BoostBonus.h"
#include "quests/MoneyHardBonus.h"

namespace Quests {

std::unique_ptr<IBonus> BonusUtility::GetReward(const QuestDescriptor& descriptor) {
  if (!descriptor.rewardId.empty())
    if (Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance()) {
      Data::Boosts::Boost* boost = nullptr;
      // Needs both a successful lookup and a non-null boost. An unknown reward name, or no
      // controller, falls through to the money reward instead of failing.
      if (boosts->TryGet(descriptor.rewardId, boost) && boost) return std::make_unique<BoostBonus>(boost);
    }
  return std::make_unique<MoneyHardBonus>(descriptor.rewardAmount);
}

}  // namespace Quests
