#include "app/Boot.h"

#include "engine/RegisterTypes.h"
#include "foundation/RegisterTypes.h"

namespace App {
void RegisterAllTypes() {
  engine::RegisterEngineTypes();
  Common::RegisterFoundationTypes();
}
}  // namespace App
