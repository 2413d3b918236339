// The quest engine of the game scene. It runs the quests of the quest table as a chain that follows the
// player's buildings (rows of the newest building and of those just below it, a few at a time), restores
// the quests saved in the progress, starts and stops the quests of calendar events, tests completion,
// pays claimed rewards and announces each step to the HUD, the tutorial and analytics. It is ready once
// its table is ready and the gameplay controller has announced itself; it lives and dies with the scene,
// and everything it and its quests listen to is dropped with it.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Progress.h"
#include "data/QuestStatus.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/GameplayController.h"
#include "quests/PredefinedQuests.h"
#include "quests/Quest.h"
#include "quests/QuestSourceBase.h"

namespace Quests {

class QuestsController : public Common::SingletonBehaviour<QuestsController>,
                         public Common::IInitIndicator,
                         public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(QuestsController, engine::Behaviour, "Quests.QuestsController")
 public:
  using QuestPtr = std::shared_ptr<Quest>;

  bool Destroyable() const override { return true; }

  // --- Events
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }
  Common::EventOf<QuestsController, QuestPtr> OnQuestStarted;   // started or restored
  Common::EventOf<QuestsController, QuestPtr> OnQuestComplete;  // reached its target (or was stopped)
  Common::EventOf<QuestsController, QuestPtr> OnQuestFinished;  // claimed (or stopped)

  // The start-up step "Initializing QuestsController"; later calls do nothing.
  void Init(Data::Progress* progress);

  // Starts one quest; a NaN initial value measures from the quantity's value now. Nothing happens for a
  // claimed quest, one already running under that id, or a definition no quest can be made of.
  QuestPtr StartQuest(const QuestDescriptor& descriptor, int thread, double initialValue);
  // Ends the running quest of that id without reward; its saved status stays. The calendar events call it
  // when their event ends.
  void StopQuest(const std::string& questId);
  // Pays a complete quest's reward and finishes it; any other status pays nothing.
  void FinalizeQuest(const QuestPtr& quest);

  Data::QuestStatus GetStatus(const Quest& quest) const;
  bool IsFinalizable(const Quest& quest) const { return GetStatus(quest) == Data::QuestStatus::Complete; }

  // The running quests in the order they started.
  std::vector<QuestPtr> ActiveQuests() const;
  PredefinedQuests* GetPredefinedQuests() const { return predefinedQuests.get(); }
  int PredefinedQuestsThread() const { return predefinedQuestsThread; }

  // "predefinedQuests", "questSources", "predefinedQuestsThread", "activeQuestsMax",
  // "previousBuildingsCount".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void FinalizeInit();
  void StartSavedQuests();
  void StartPredefinedQuests();
  void CheckQuestComplete(const QuestPtr& quest);
  QuestPtr FindRunning(const std::string& id) const;
  void Remove(const Quest* quest);

  engine::Ref<PredefinedQuests> predefinedQuests;
  std::vector<engine::Ref<QuestSourceBase>> questSources;
  int predefinedQuestsThread = 0;
  int activeQuestsMax = 1;
  int previousBuildingsCount = 1;

  Common::InitializedEvent onInitialized_;
  std::vector<std::pair<QuestPtr, Data::QuestStatus>> questStatuses;  // running quests, in start order
  int currentPredefinedQuestIndex = 0;
  bool isStartingQuests = false;
  engine::Ref<Data::Progress> progress_;
  bool initCalled_ = false;
  bool initialized_ = false;
};

}  // namespace Quests
