// The quest engine on the real game scene: readiness after the table and the gameplay controller, the chain
// that follows the owned buildings, completion, claims, stops, event quests, restoring saved quests, and a
// reloaded scene that leaves nothing listening twice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/SceneManager.h"
#include "quests/MoneyHardBonus.h"
#include "quests/QuestsFactory.h"
#include "tests/quests/QuestsWorld.h"

using Data::QuestStatus;
using Quests::QuestDescriptor;
using Quests::QuestsController;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every test starts with the towerbase owned. A test then gives its rows to Table before it calls
// StartQuests, and the one test that needs more buildings calls Own again with its full list.
class QuestsControllerTest : public mvtest::QuestsWorld {
 protected:
  void SetUp() override {
    QuestsWorld::SetUp();
    Own({"towerbase"});
  }
  // Builds one table row as JSON text. The id is pasted in without escaping, so it must hold no
  // quote or backslash. The row leaves out isTargetValueAbsolute, so n counts steps from the
  // moment the quest starts and not from the start of the game.
  static std::string Steps(const std::string& id, int n, int reward = 5, int building = 0) {
    return R"({"id": ")" + id + R"(", "buildingIndex": )" + std::to_string(building) +
           R"(, "entity": "BuildingStepsCount", "targetValue": )" + std::to_string(n) +
           R"(, "rewardAmount": )" + std::to_string(reward) + "}";
  }
  // A level quest whose target the fresh player already stands on.
  static std::string Done(const std::string& id, int building = 0) {
    // Level 0 against an absolute target of 0 is complete at the start. Such a row therefore lets
    // the chain run on to the next row without the test playing anything.
    return R"({"id": ")" + id + R"(", "buildingIndex": )" + std::to_string(building) +
           R"(, "entity": "PlayerLevel", "targetValue": 0, "isTargetValueAbsolute": true, "rewardAmount": 1})";
  }
};

TEST_F(QuestsControllerTest, ReadyAfterTheGameplayControllerWithTheFirstChainQuestRunning) {
  Table({Steps("first", 10), Steps("second", 10)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  // The count must be exactly 1: a second line would mean that initialization ran twice.
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Quests.QuestsController is initialized"), 1);
  std::vector<std::string> order;
  // The log also holds lines of other systems, so only those naming Quests or GameplayController
  // are kept. Their order shows that the quest engine begins its initialization, waits for the
  // gameplay controller, and only then reports itself ready.
  for (const auto& line : engine::Log::Captured())
    if (line.text == "Initializing QuestsController" ||
        line.text.find(" is initialized") != std::string::npos)
      if (line.text.find("Quests") != std::string::npos ||
          line.text.find("GameplayController") != std::string::npos)
        order.push_back(line.text);
  EXPECT_EQ(order, (std::vector<std::string>{"Initializing QuestsController",
                                             "Gameplay.GameplayController is initialized",
                                             "Quests.QuestsController is initialized"}));
  // The first quest starts before readiness is announced, so code that waits for readiness already
  // finds it among the active quests.
  EXPECT_EQ(events, (std::vector<std::string>{"started first", "ready"}));
  EXPECT_EQ(Model().GetQuestStatus("first"), QuestStatus::InProgress);
  EXPECT_EQ(Model().GetQuestStatus("second"), QuestStatus::Inactive);
  // Chain quests run on thread 0; the event quests further down are started on thread 1.
  EXPECT_EQ(quests->ActiveQuests().front()->Thread(), 0);
  EXPECT_EQ(quests->ActiveQuests().front()->TranslationId(), "Quest_BuildingStepsCount");
}

TEST_F(QuestsControllerTest, AQuestAlreadyAtItsTargetCompletesAtOnceAndTheChainMovesOnInTheSameRun) {
  Table({Done("reached"), Steps("next", 10)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  EXPECT_EQ(events,
            (std::vector<std::string>{"started reached", "complete reached", "started next", "ready"}));
  auto reached = Find(quests, "reached");
  ASSERT_NE(reached, nullptr);
  // The offset is 2 to the minus 12. A quest that starts on its target would otherwise have a
  // distance of zero to cover, and its progress would be 0/0. With the target at 0 the start
  // becomes -0.000244140625, so the ratio is 0.000244140625/0.000244140625 = 1.
  EXPECT_DOUBLE_EQ(reached->InitialValue(), reached->TargetValue() - 0.000244140625);
  EXPECT_EQ(quests->GetStatus(*reached), QuestStatus::Complete);
  EXPECT_EQ(Model().GetQuestStatus("reached"), QuestStatus::Complete);
  // Complete is not the end: the quest stays in the engine and can still be claimed.
  EXPECT_TRUE(quests->IsFinalizable(*reached));
}

TEST_F(QuestsControllerTest, ARatioOfExactlyOneLessTwoToTheMinusTwelveIsNotComplete) {
  Table({});
  // An empty table must not keep the engine from becoming ready.
  ASSERT_TRUE(Ready(StartQuests()));
  // Level 0 to 4096: level 4095 is 4095/4096 = 0.999755859375 of the way.
  Model().SetLevelUp(0);
  // The factory is called directly, so this quest stands outside the controller's chain and the
  // listener below hears this quest alone. The level was set to 0 first so that progress is
  // measured from 0.
  auto quest = Quests::QuestsFactory::Create(
      {.id = "far", .entity = "PlayerLevel", .targetValue = 4096, .isTargetValueAbsolute = true}, 0);
  ASSERT_NE(quest, nullptr);
  int changes = 0;
  quest->OnChanged.AddListener([&] { changes++; });
  struct Case {
    int level;
    bool complete;
    // The fractions can be compared exactly, since 2048/4096 and 4095/4096 both fit a float
    // without rounding. Level 5000 lies past the target and shows that progress stops at 1.
    float progress;
  } cases[] = {{2048, false, 0.5f}, {4095, false, 0.999755859375f}, {4096, true, 1.f}, {5000, true, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Model().SetLevelUp(c.level);
    EXPECT_EQ(quest->IsComplete(), c.complete);
    EXPECT_EQ(quest->CompleteProgress(), c.progress);
  }
  // One notification for each of the four level changes, including the one from 4096 to 5000,
  // where the progress itself stays at 1.
  EXPECT_EQ(changes, 4);
  // Forced, it is complete whatever its value.
  Model().SetLevelUp(0);
  quest->SetForceComplete(true);
  EXPECT_TRUE(quest->IsComplete());
  EXPECT_EQ(quest->CompleteProgress(), 1.f);
  // The two further notifications are the drop back to level 0 and the forcing. Setting the flag
  // must notify as well, because the value behind the quest does not move then.
  EXPECT_EQ(changes, 6);
}

TEST_F(QuestsControllerTest, UnknownKindsAndBlankIdsMakeNoQuestAndTheChainPassesThemOver) {
  // The two unusable rows stand in front of the good one on purpose: if either held its place in
  // the chain, "real" would never start.
  Table({R"({"id": "odd", "entity": "NoSuchKind"})", R"({"id": "", "entity": "PlayerLevel"})",
         Steps("real", 5)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"real"}));
  EXPECT_EQ(Model().GetQuestStatus("odd"), QuestStatus::Inactive);
  // The row with the blank id is reported as an error in the log, while initialization carries on.
  // The test asks for at least one such line, so repeated reports do not fail it.
  EXPECT_GE(LogCount(engine::LogLevel::Error, "QuestDescriptor.Id generation is not implemented"), 1);
  // A reward name that names no boost pays the row's hard money, which is 0 for such a row.
  auto quest = quests->StartQuest(
      {.id = "named", .entity = "PlayerLevel", .targetValue = 1, .rewardId = "Nothing"}, 0, kNaN);
  ASSERT_NE(quest, nullptr);
  // The cast serves as a type check: it gives null when the reward is of another class.
  ASSERT_NE(dynamic_cast<Quests::MoneyHardBonus*>(quest->Reward()), nullptr);
  EXPECT_EQ(quest->Reward()->Amount(), 0);
  auto boosted = quests->StartQuest(
      {.id = "boosted", .entity = "PlayerLevel", .targetValue = 1, .rewardId = "IncomeRateDouble"}, 0, kNaN);
  ASSERT_NE(boosted, nullptr);
  EXPECT_EQ(boosted->Reward()->Amount(), 1);
  // A known boost name makes a reward of another class, whose amount of 1 is not an amount of hard
  // money.
  EXPECT_EQ(dynamic_cast<Quests::MoneyHardBonus*>(boosted->Reward()), nullptr);
}

TEST_F(QuestsControllerTest, AClaimPaysOnceAndAnIncompleteQuestPaysNothing) {
  Table({Steps("steps", 10, 7), Steps("later", 10)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  // Enough soft money that the price of the steps never limits how many are bought.
  Model().SetMoney(Common::Currency::Soft, 1e12);
  auto steps = Find(quests, "steps");
  ASSERT_NE(steps, nullptr);
  const double hard = Model().GetMoney(Common::Currency::Hard);

  // A claim on a running quest must change neither the money nor the saved status, so the quest
  // can still be completed and claimed later.
  quests->FinalizeQuest(steps);
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard);
  EXPECT_EQ(Model().GetQuestStatus("steps"), QuestStatus::InProgress);

  // Nine of ten steps give 0.9, just short of the target; the tenth then completes the quest and
  // saves the new status in the same call, with no frame in between.
  ASSERT_EQ(Buy("towerbase", 9), 9);
  EXPECT_FALSE(steps->IsComplete());
  EXPECT_NEAR(steps->CompleteProgress(), 0.9f, 1e-6);
  ASSERT_EQ(Buy("towerbase", 1), 1);
  EXPECT_TRUE(steps->IsComplete());
  EXPECT_EQ(Model().GetQuestStatus("steps"), QuestStatus::Complete);

  // Cleared here so that only the events of the two claims are compared. The second claim uses a
  // pointer the test still holds after the engine has let the quest go, and it must neither pay
  // again nor raise a second finished event.
  events.clear();
  quests->FinalizeQuest(steps);
  quests->FinalizeQuest(steps);
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + 7);
  EXPECT_EQ(Model().GetQuestStatus("steps"), QuestStatus::Finished);
  // The next row started when this one completed: a complete quest does not hold the chain up.
  EXPECT_EQ(events, (std::vector<std::string>{"finished steps"}));
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"later"}));
  // A claimed quest hears no more steps.
  EXPECT_EQ(Buy("towerbase", 5), 5);
  EXPECT_EQ(Model().GetQuestStatus("steps"), QuestStatus::Finished);
  // Nor does a claimed quest start again.
  EXPECT_EQ(quests->StartQuest(
                QuestDescriptor{.id = "steps", .entity = "BuildingStepsCount", .targetValue = 1}, 0, kNaN),
            nullptr);
}

TEST_F(QuestsControllerTest, OneChainQuestAtATimeAndRowsOfAFurtherBuildingWaitForIt) {
  // The last argument of "c" and "d" is the building index 1. Only the towerbase, index 0, is
  // owned at first, so these two rows have to wait.
  Table({Steps("a", 5), Steps("b", 5), Steps("c", 5, 5, 1), Steps("d", 5, 5, 1)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  Model().SetMoney(Common::Currency::Soft, 1e12);
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"a"}));

  // Its completion lets the next row of the same building in; the complete quest waits for its claim.
  Buy("towerbase", 5);
  // The list of active quests holds complete quests until they are claimed, so "a" is still in it
  // although it no longer blocks the chain.
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"a", "b"}));
  // "b" started after the first five steps and counts from there, so it needs five more: 10 - 5 =
  // 5.
  Buy("towerbase", 5);
  quests->FinalizeQuest(Find(quests, "a"));
  quests->FinalizeQuest(Find(quests, "b"));
  // With both claimed and the next rows closed, the chain stands still with nothing running. It
  // needs an outside event to go on.
  EXPECT_TRUE(Running(quests).empty());
  EXPECT_EQ(Model().GetQuestStatus("c"), QuestStatus::Inactive);

  events.clear();
  Model().OwnBuilding("granary");
  // Owning the building wakes the chain within the call itself, without a frame. Only "c" starts,
  // since "d" belongs to the same chain and waits for it.
  EXPECT_EQ(events, (std::vector<std::string>{"started c"}));
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"c"}));
}

TEST_F(QuestsControllerTest, RowsOfBuildingsBelowThePreviousOneArePassedOver) {
  // Owned 3 with one previous building: rows of buildings 1 and 2 start, those of building 0 never.
  Own({"towerbase", "granary", "watchpost"});
  // The indexes follow the order of the owned list: towerbase 0, granary 1, watchpost 2. All three
  // rows are at their target from the start, so none can hold up another, and a missing quest can
  // only have been passed over.
  Table({Done("old", 0), Done("previous", 1), Done("newest", 2)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"previous", "newest"}));
  EXPECT_EQ(Model().GetQuestStatus("old"), QuestStatus::Inactive);
}

TEST_F(QuestsControllerTest, TwoRowsOfOneIdStartOneQuest) {
  Table({Done("twice"), Done("twice"), Steps("after", 5)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"twice", "after"}));
  // The second row finds its id already started and is skipped. Without that, the quest would be
  // announced twice and could be paid twice.
  EXPECT_EQ(std::count(events.begin(), events.end(), "started twice"), 1);

  const double hard = Model().GetMoney(Common::Currency::Hard);
  quests->FinalizeQuest(Find(quests, "twice"));
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + 1);
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"after"}));
}

TEST_F(QuestsControllerTest, StoppingEndsARunningQuestWithoutRewardAndKeepsItsSavedStatus) {
  Table({Steps("chain", 5)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  events.clear();
  // An id that is not running is ignored without any event.
  quests->StopQuest("nothing");
  EXPECT_TRUE(events.empty());

  // An event quest runs on its own thread beside the chain's one quest.
  auto event = quests->StartQuest(
      QuestDescriptor{.id = "Event_Winter_1", .entity = "PlayerLevel", .targetValue = 5, .rewardAmount = 3},
      1, kNaN);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Thread(), 1);
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"chain", "Event_Winter_1"}));
  EXPECT_EQ(Model().GetQuestThread("Event_Winter_1"), 1);

  const double hard = Model().GetMoney(Common::Currency::Hard);
  events.clear();
  quests->StopQuest("Event_Winter_1");
  // Stopping raises the same two events, in the same order, as completing and claiming would, so
  // listeners can drop the quest by their usual path. The saved status stays InProgress and no
  // money is paid, which is how a stop differs from a claim.
  EXPECT_EQ(events, (std::vector<std::string>{"complete Event_Winter_1", "finished Event_Winter_1"}));
  EXPECT_EQ(Model().GetQuestStatus("Event_Winter_1"), QuestStatus::InProgress);
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard);
  EXPECT_EQ(Running(quests), (std::vector<std::string>{"chain"}));
}

TEST_F(QuestsControllerTest, AReloadedSceneRestoresSavedQuestsAndNothingListensTwice) {
  Table({Steps("first", 5), Steps("second", 50)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  Model().SetMoney(Common::Currency::Soft, 1e12);
  Buy("towerbase", 5);
  ASSERT_EQ(Model().GetQuestStatus("first"), QuestStatus::Complete);
  ASSERT_EQ(Running(quests), (std::vector<std::string>{"first", "second"}));
  const double secondStart = Find(quests, "second")->InitialValue();
  // Baselines for the comparison after the reload. The model outlives the scene, so the old engine
  // has to remove its listeners when it goes; otherwise these counts would grow with each load.
  const size_t stepListeners = Model().OnElementStepChanged.ListenerCount();
  const size_t ownListeners = Model().OnNewBuildingOwned.ListenerCount();

  // The scene again: a new engine restores both, the complete one claimable before readiness.
  events.clear();
  engine::SceneManager::LoadScene("Game");
  Step();
  QuestsController* again = QuestsController::Instance();
  // The new engine must not be ready yet, because the recorder has to be attached before the saved
  // quests are restored. Attached later, it would miss their events.
  ASSERT_FALSE(Ready(again));
  Record(again);
  ASSERT_TRUE(StepUntil([&] { return Ready(again); }, 900));
  EXPECT_EQ(events, (std::vector<std::string>{"started first", "complete first", "started second", "ready"}));
  auto first = Find(again, "first");
  ASSERT_NE(first, nullptr);
  // A quest saved as complete is restored by force and not by its value, so it stays claimable
  // whatever the value behind it has become.
  EXPECT_TRUE(first->ForceComplete());
  EXPECT_EQ(first->CompleteProgress(), 1.f);
  EXPECT_EQ(Find(again, "second")->InitialValue(), secondStart);
  EXPECT_EQ(Model().OnElementStepChanged.ListenerCount(), stepListeners);
  EXPECT_EQ(Model().OnNewBuildingOwned.ListenerCount(), ownListeners);

  // One step is heard once: the second quest's progress moves by exactly one step.
  const float before = Find(again, "second")->CompleteProgress();
  Buy("towerbase", 1);
  EXPECT_NEAR(Find(again, "second")->CompleteProgress() - before, 1.f / 50, 1e-6);
  const double hard = Model().GetMoney(Common::Currency::Hard);
  // The reward is not lost with the old scene: the restored quest still pays the 5 of its table
  // row.
  again->FinalizeQuest(first);
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), hard + 5);
}

TEST_F(QuestsControllerTest, ASavedQuestKnownToNoSourceStaysAsSaved) {
  Table({Steps("known", 5)});
  QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  // Written straight into the model, with an id that no table row has, on thread 0 and with the
  // starting value 3.
  Model().StartQuest("gone", 0, 3);
  engine::SceneManager::LoadScene("Game");
  Step();
  QuestsController* again = QuestsController::Instance();
  ASSERT_TRUE(StepUntil([&] { return Ready(again); }, 900));
  // Without a descriptor the engine cannot build the quest, so "gone" is not run. It must neither
  // stop the others from being restored nor have its saved entry erased.
  EXPECT_EQ(Running(again), (std::vector<std::string>{"known"}));
  EXPECT_EQ(Model().GetQuestStatus("gone"), QuestStatus::InProgress);
  EXPECT_EQ(Model().GetQuestInitialValue("gone"), 3);
  EXPECT_EQ(Model().GetQuestStatus("known"), QuestStatus::InProgress);
}

}  // namespace
