/*
 * Removes the whole game object, not just this component.
 */
#include "gameplay/DestroySelf.h"

namespace Gameplay {

void DestroySelf::Destroy() { engine::Destroy(gameObject()); }

}  // namespace Gameplay
