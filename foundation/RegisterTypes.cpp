#include "foundation/RegisterTypes.h"

#include "foundation/JustBehaviour.h"
#include "foundation/RoutineBehaviour.h"

namespace Common {
void RegisterFoundationTypes() {
  engine::RegisterType<JustBehaviour>();
  engine::RegisterType<RoutineBehaviour>();
}
}  // namespace Common
