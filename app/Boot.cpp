/*
 * Calls the registration function of eight libraries one after another, the engine's first and the
 * services' last; main runs it once, before it initialises the engine and loads a scene.
 */
#include "app/Boot.h"

#include "data/RegisterTypes.h"
#include "engine/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "gameplay/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "quests/RegisterTypes.h"
#include "services/RegisterTypes.h"
#include "ui/RegisterTypes.h"

namespace App {
void RegisterAllTypes() {
  engine::RegisterEngineTypes();
  Platform::RegisterPlatformTypes();
  Common::RegisterFoundationTypes();
  Data::RegisterDataTypes();
  Gameplay::RegisterGameplayTypes();
  UI::RegisterUITypes();
  Quests::RegisterQuestsTypes();
  Services::RegisterServicesTypes();
}
}  // namespace App
