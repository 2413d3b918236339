/*
 * Shows a boost's button title as the reward text, empty when there is none, and claims the boost
 * through BoostsController with the Free pledge.
 */
#include "quests/BoostBonus.h"

#include "foundation/Pledge.h"
#include "gameplay/BoostsController.h"

namespace Quests {

std::string BoostBonus::ToStringLocalized() const {
  if (!boost) return {};
  return boost->ButtonTitle().value_or("");
}

void BoostBonus::Claim() { Gameplay::BoostsController::Interact(boost.get(), Common::Pledge::Free); }

}  // namespace Quests
