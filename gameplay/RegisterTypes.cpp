#include "gameplay/RegisterTypes.h"

namespace Gameplay {
void RegisterGameplayTypes() {}
}  // namespace Gameplay
