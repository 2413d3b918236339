/*
 * Keeps enabled raycasters in one shared list, joined on enable and left on disable, which
 * RaycastAll queries for each pointer.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/core/EnabledList.h"
#include "engine/core/Engine.h"

namespace engine {
void BaseRaycaster::OnEnable() { EnabledList<BaseRaycaster>::Add(this); }

void BaseRaycaster::OnDisable() { EnabledList<BaseRaycaster>::Remove(this); }

std::vector<BaseRaycaster*> BaseRaycaster::allRaycasters() { return EnabledList<BaseRaycaster>::Items(); }

}  // namespace engine
