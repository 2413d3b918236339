#include "gameplay/RegisterTypes.h"

#include "gameplay/BuildDependency.h"
#include "gameplay/BuildableAnimation.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/BuildableSlice.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"
#include "gameplay/SceneWatchdog.h"

namespace Gameplay {
void RegisterGameplayTypes() {
  engine::RegisterType<BuildableBricks>();
  engine::RegisterType<BuildableSlice>();
  engine::RegisterType<BuildableAnimation>();
  engine::RegisterType<BuildDependency>();
  engine::RegisterType<Building>();
  engine::RegisterType<GameplayController>();
  engine::RegisterType<SceneWatchdog>();
}
}  // namespace Gameplay
