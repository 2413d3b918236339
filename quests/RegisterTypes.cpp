#include "quests/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "gameplay/GameplayController.h"
#include "quests/Impacts.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestRewardModal.h"
#include "quests/QuestView.h"
#include "quests/QuestsController.h"
#include "quests/QuestEventMarker.h"
#include "quests/QuestsCountQuest.h"
#include "quests/QuestsPanel.h"
#include "quests/RealEventsController.h"
#include "quests/RealEventsQuestsSource.h"

namespace Quests {
void RegisterQuestsTypes() {
  engine::RegisterType<PredefinedQuests>();
  engine::RegisterType<QuestsController>();
  engine::RegisterType<ImpactBuilding>();
  engine::RegisterType<ImpactInAppPurchase>();
  engine::RegisterType<ImpactQuests>();
  engine::RegisterType<RealEventsController>();
  engine::RegisterType<RealEventsQuestsSource>();
  Gameplay::GameplayController::SetStepInit(
      "Initializing RealEventsController", [](Gameplay::GameplayController*) {
        if (RealEventsController* events = RealEventsController::Instance()) events->Init();
      });
  engine::RegisterType<UI::Modals::QuestRewardModal>();
  engine::RegisterType<QuestView>();
  engine::RegisterType<QuestsPanel>();
  engine::RegisterType<QuestsCountQuest>();
  engine::RegisterType<QuestEventMarker>();
  Gameplay::GameplayController::SetStepInit("Initializing QuestsController",
                                            [](Gameplay::GameplayController*) {
                                              if (QuestsController* quests = QuestsController::Instance())
                                                quests->Init(Data::Progress::Instance());
                                            });
}
}  // namespace Quests
