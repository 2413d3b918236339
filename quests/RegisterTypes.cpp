#include "quests/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "gameplay/GameplayController.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestsController.h"

namespace Quests {
void RegisterQuestsTypes() {
  engine::RegisterType<PredefinedQuests>();
  engine::RegisterType<QuestsController>();
  Gameplay::GameplayController::SetStepInit("Initializing QuestsController",
                                            [](Gameplay::GameplayController*) {
                                              if (QuestsController* quests = QuestsController::Instance())
                                                quests->Init(Data::Progress::Instance());
                                            });
}
}  // namespace Quests
