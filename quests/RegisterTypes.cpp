#include "quests/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "gameplay/GameplayController.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestView.h"
#include "quests/QuestsController.h"
#include "quests/QuestsCountQuest.h"
#include "quests/QuestsPanel.h"

namespace Quests {
void RegisterQuestsTypes() {
  engine::RegisterType<PredefinedQuests>();
  engine::RegisterType<QuestsController>();
  engine::RegisterType<QuestView>();
  engine::RegisterType<QuestsPanel>();
  engine::RegisterType<QuestsCountQuest>();
  Gameplay::GameplayController::SetStepInit("Initializing QuestsController",
                                            [](Gameplay::GameplayController*) {
                                              if (QuestsController* quests = QuestsController::Instance())
                                                quests->Init(Data::Progress::Instance());
                                            });
}
}  // namespace Quests
