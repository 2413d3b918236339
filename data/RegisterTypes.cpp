#include "data/RegisterTypes.h"

#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Decoration.h"
#include "data/Element.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "data/ProgressStarter.h"
#include "data/Style.h"
#include "data/SyncTime.h"
#include "data/UrlsDictionary.h"
#include "data/UserController.h"
#include "data/VibratorPresets.h"
#include "engine/core/SceneManager.h"

namespace Data {
void RegisterDataTypes() {
  engine::RegisterType<Balance>();
  engine::RegisterType<Buildings>();
  engine::RegisterType<Decoration>();
  engine::RegisterType<Element>();
  engine::RegisterType<Elements>();
  engine::RegisterType<Progress>();
  engine::RegisterType<ProgressStarter>();
  engine::RegisterType<Style>();
  engine::RegisterType<VibratorPresets>();
  engine::RegisterType<Common::UrlsDictionary>();
  engine::RegisterType<UserController>();
  engine::SceneManager::RunAfterFirstSceneLoad(&SyncTime::Init);
}
}  // namespace Data
