/*
 * Wires the quest code into the engine and the layers it builds on: one call registers the object
 * types, adds two start-up steps to the gameplay controller and fills the interface's hooks. The
 * steps and hooks are lambdas that look up their singletons when they run, so none of these has to
 * exist at registration.
 */
#include "quests/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/io/Log.h"
#include "engine/ui/UIEvent.h"
#include "gameplay/GameplayController.h"
#include "quests/Impacts.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestEventMarker.h"
#include "quests/QuestRewardModal.h"
#include "quests/QuestView.h"
#include "quests/QuestsController.h"
#include "quests/QuestsCountQuest.h"
#include "quests/QuestsPanel.h"
#include "quests/RealEventIntroModal.h"
#include "quests/RealEventsController.h"
#include "quests/RealEventsQuestsSource.h"
#include "quests/Tutorial.h"
#include "quests/TutorialModal.h"
#include "ui/Menu/MenuItemBuilding.h"
#include "ui/UIController.h"

namespace Quests {
void RegisterQuestsTypes() {
  engine::RegisterType<PredefinedQuests>();
  engine::RegisterType<QuestsController>();
  engine::RegisterType<ImpactBuilding>();
  engine::RegisterType<ImpactInAppPurchase>();
  engine::RegisterType<ImpactQuests>();
  engine::RegisterType<RealEventsController>();
  engine::RegisterType<RealEventsQuestsSource>();
  // Without the controller asset the step does nothing and the start-up goes on.
  Gameplay::GameplayController::SetStepInit(
      "Initializing RealEventsController", [](Gameplay::GameplayController*) {
        if (RealEventsController* events = RealEventsController::Instance()) events->Init();
      });
  // The collection's event cards show the mark of the first running event.
  UI::Menu::MenuItemBuilding::hooks().activeEventIcon = []() -> engine::NamedAsset* {
    const RealEventsController* events = RealEventsController::Instance();
    // The active events stand in switch-on order: if A and then B are running, the cards show A's
    // icon until A ends, then B's. Null means that no event is running or that there is no
    // controller.
    return events && !events->ActiveEvents().empty() ? events->ActiveEvents().front()->Icon() : nullptr;
  };
  engine::RegisterType<UI::Modals::QuestRewardModal>();
  engine::RegisterType<UI::Modals::RealEventIntroModal>();
  // The game screen shows the running events' intros, which live up here.
  UI::UIController::hooks().realEventIntros = [] {
    // With no interface controller there is nothing to connect the intros to, so the hook does
    // nothing.
    if (UI::UIController::IsInstanced())
      UI::Modals::RealEventIntroModal::Connect(UI::UIController::Instance());
  };
  engine::RegisterType<QuestView>();
  engine::RegisterType<QuestsPanel>();
  engine::RegisterType<QuestsCountQuest>();
  engine::RegisterType<QuestEventMarker>();
  engine::RegisterType<Tutorial>();
  engine::RegisterType<UI::Modals::TutorialModal>();
  // Binds the call name "Hide" to the dialog's method; the call's argument is ignored.
  engine::UICalls::Register<UI::Modals::TutorialModal>(
      "Hide", [](UI::Modals::TutorialModal& m, const engine::UICallArgument&) { m.Hide(); });
  // The game scene's tutorial, set up by the interface; a scene without one has no tutorial.
  UI::UIController::hooks().tutorialInit = [] {
    if (Tutorial::IsInstanced())
      Tutorial::Instance()->Init();
    else
      engine::Log::Info("Tutorial is not in this scene");
  };
  Gameplay::GameplayController::SetStepInit("Initializing QuestsController",
                                            [](Gameplay::GameplayController*) {
                                              // The progress is fetched when the step runs, not
                                              // when it is registered.
                                              if (QuestsController* quests = QuestsController::Instance())
                                                quests->Init(Data::Progress::Instance());
                                            });
}
}  // namespace Quests
