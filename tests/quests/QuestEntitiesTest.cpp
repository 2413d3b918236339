// The tracked quantities on the real game: each reads the source it names, bounds its targets, calls back
// on its own changes only, and stops listening when disposed.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "data/SyncTime.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "quests/Entities/Building.h"
#include "quests/QuestsFactory.h"
#include "tests/quests/QuestsWorld.h"

using Quests::Entity;
using Quests::QuestDescriptor;

namespace {

class QuestEntitiesTest : public mvtest::QuestsWorld {
 protected:
  void SetUp() override {
    QuestsWorld::SetUp();
    // The order matters: the tests rely on towerbase being at building index 0 and granary at
    // index 1.
    Own({"towerbase", "granary"});
    Table({});
  }
  // The kind overwrites whatever entity the descriptor names. A kind the factory does not know
  // makes at() throw, which fails the test.
  std::unique_ptr<Entity> Make(const std::string& kind, QuestDescriptor d = {}) {
    d.entity = kind;
    return Quests::QuestsFactory::EntityCreators().at(kind)(d);
  }
  // The entity with a counter of its callbacks.
  std::unique_ptr<Entity> Counted(const std::string& kind, QuestDescriptor d = {}) {
    // Every entity made this way adds to the same counter. A test with several of them can only
    // tell who called by changing something that concerns just one.
    auto e = Make(kind, std::move(d));
    e->SubscribeOnChange([this] { calls++; });
    return e;
  }
  Data::Boosts::Boost* Boost(const std::string& name) {
    Data::Boosts::Boost* boost = nullptr;
    // EXPECT is used because the fatal ASSERT form needs a function that returns void. After an
    // unknown name the failure is recorded and the test goes on with the pointer as it stands.
    EXPECT_TRUE(Gameplay::BoostsController::Instance()->TryGet(name, boost)) << name;
    return boost;
  }
  int calls = 0;
};

TEST_F(QuestEntitiesTest, BuildingKindsFollowTheOwnedBuildingAtTheirIndexOnly) {
  ASSERT_TRUE(Ready(StartQuests()));
  Model().SetMoney(Common::Currency::Soft, 1e12);
  const int catalogueSteps = Data::Buildings::Instance()->Find("granary")->StepsCount();
  auto steps = Counted("BuildingStepsCount", {.buildingIndex = 1});
  auto share = Make("BuildingCompleteProgress", {.buildingIndex = 1, .targetValue = 0.5});
  // Only two buildings are owned, so index 2 refers to none, and neither does -1. Both entities
  // must read 0 and stay silent while the others change.
  auto nowhere = Counted("BuildingStepsCount", {.buildingIndex = 2});
  auto negative = Counted("BuildingDecorCount", {.buildingIndex = -1});
  EXPECT_EQ(static_cast<Quests::Entities::Building*>(steps.get())->BuildingName(), "granary");

  // Steps recorded for the other building are not heard.
  Data::Element* wood = Data::Elements::Instance()->Find("Wood");
  ASSERT_NE(wood, nullptr);
  const int towerbase = Model().GetBuildingStep("towerbase");
  // Goes to the building at index 0, so the entity watching index 1 must neither call back nor
  // change.
  Model().AddElementSteps("towerbase", wood, 3);
  ASSERT_EQ(Model().GetBuildingStep("towerbase"), towerbase + 3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(steps->Value(), 0);
  ASSERT_EQ(Buy("granary", 4), 4);
  // Four steps bought together arrive as one change. The share changes as well, but it was made
  // without a counter.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(steps->Value(), 4);
  EXPECT_FLOAT_EQ(share->Value(), 4.f / catalogueSteps);
  EXPECT_EQ(nowhere->Value(), 0);
  EXPECT_EQ(negative->Value(), 0);

  // Targets are held between 0 and the number of steps in the catalogue. Without a building the
  // upper bound is 0 as well, and the share is capped at 1, the whole building.
  EXPECT_EQ(steps->ClampValue(1e9), catalogueSteps);
  EXPECT_EQ(steps->ClampValue(-3), 0);
  EXPECT_EQ(nowhere->ClampValue(10), 0);
  EXPECT_EQ(share->ClampValue(2), 1);
}

TEST_F(QuestEntitiesTest, TheCompleteShareNamesAWholeBuildingAndReadsAsAPercentage) {
  ASSERT_TRUE(Ready(StartQuests()));
  auto whole = Make("BuildingCompleteProgress", {.targetValue = 1});
  auto half = Make("BuildingCompleteProgress", {.targetValue = 0.5});
  // A target of 1 gets a sub id and one of 0.5 gets none. The sub id becomes the ending of the
  // translation id checked below.
  EXPECT_EQ(whole->SubId(), "1");
  EXPECT_EQ(half->SubId(), "");
  EXPECT_EQ(half->FormatValue(0.5), "50%");
  // Shares are rounded to whole per cent, so 99.9 reads as 100% although the building is not
  // complete yet.
  EXPECT_EQ(whole->FormatValue(0.999), "100%");
  auto quest = Quests::QuestsFactory::Create(
      {.id = "q", .entity = "BuildingCompleteProgress", .targetValue = 1, .isTargetValueAbsolute = true}, 0);
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->TranslationId(), "Quest_BuildingCompleteProgress_1");
  // Other kinds show whole numbers.
  EXPECT_EQ(Make("PlayerLevel")->FormatValue(2.6), "3");
}

TEST_F(QuestEntitiesTest, DecorationTargetsStopOneShortOfTheBuildingsPlaces) {
  ASSERT_TRUE(Ready(StartQuests()));
  auto decor = Counted("BuildingDecorCount", {.buildingIndex = 1});
  const int places = Data::Buildings::Instance()->Find("granary")->DecorationsCount();
  // With 5 places, for example, a target of 10 would come down to 4.
  EXPECT_EQ(decor->ClampValue(10), std::min(10, places - 1));
  Model().OwnDecor("towerbase", 0);
  EXPECT_EQ(calls, 0);
  Model().OwnDecor("granary", 2);
  EXPECT_EQ(calls, 1);
  // The value is the number of decorations owned, not the highest place: owning only place 2 gives
  // 1.
  EXPECT_EQ(decor->Value(), 1);
  auto total = Counted("DecorCount");
  Model().OwnDecor("towerbase", 1);
  // The total is read from the stored progress, so the two decorations owned before this entity
  // was made count along with the new one.
  EXPECT_EQ(total->Value(), 3);
  EXPECT_EQ(calls, 2);  // the building's own count did not call
  EXPECT_EQ(total->ClampValue(1e6), 1e6);
}

TEST_F(QuestEntitiesTest, BoostUsesCountTheirKindNamedInAnyCaseAndTheWheelOtherwise) {
  ASSERT_TRUE(Ready(StartQuests()));
  auto soft = Counted("BoostUseCount", {.subEntity = "moneysoft"});
  EXPECT_EQ(soft->SubId(), "MoneySoft");
  // An empty name and Wheel both end up as Roulette, the kind used when no other matches.
  for (const char* other : {"", "Wheel"})
    EXPECT_EQ(Make("BoostUseCount", {.subEntity = other})->SubId(), "Roulette");

  auto* boosts = Gameplay::BoostsController::Instance();
  // The check is made against the count found at the start, so it does not depend on that being 0.
  const double before = soft->Value();
  ASSERT_TRUE(boosts->Activate(Boost("IncomeRateDouble"), Common::Pledge::Free));
  EXPECT_EQ(calls, 0);
  // Uses are counted by kind, not by the boost's own name, so MoneySoftSmall counts for MoneySoft
  // while IncomeRateDouble above does not.
  ASSERT_TRUE(boosts->Activate(Boost("MoneySoftSmall"), Common::Pledge::Free));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(soft->Value(), before + 1);
  EXPECT_EQ(soft->ClampValue(-1), 0);
}

TEST_F(QuestEntitiesTest, PlayerCountersFollowTheirProgressValues) {
  ASSERT_TRUE(Ready(StartQuests()));
  struct Case {
    const char* kind;
    std::function<void(int)> set;
    double upper;  // the largest target
  };
  const std::vector<std::string> owned = Model().OwnedBuildings();
  const Case cases[] = {
      {"PlayerLevel", [&](int v) { Model().SetLevelUp(v); }, std::numeric_limits<double>::max()},
      {"ActiveIncomeUpgradesCount", [&](int v) { Model().SetMoneySoftIncrementLevel(v); },
       static_cast<double>(Data::Balance::Instance()->GetMoneySoftIncrementLevelsCount(owned))},
      {"BankTimeUpgradesCount", [&](int v) { Model().SetBankTimeLevel(v); },
       static_cast<double>(Data::Balance::Instance()->BankTime().UpgradesCount())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The counter is shared by all the cases, so it has to start from 0 for each.
    calls = 0;
    auto e = Counted(c.kind);
    c.set(3);
    EXPECT_EQ(e->Value(), 3);
    EXPECT_EQ(calls, 1);
    // Makes sure the 3 set above lies below the bound; otherwise the case would start from a value
    // no target could reach.
    EXPECT_GT(c.upper, 3);
    EXPECT_EQ(e->ClampValue(std::numeric_limits<double>::max()), c.upper);
    EXPECT_EQ(e->ClampValue(-2), 0);
    e->Dispose();
    // A change after Dispose must leave the counter where it was.
    c.set(4);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(QuestEntitiesTest, QuestsDoneAreBoundedByTheTableRowsNotYetStarted) {
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back(R"({"id": "row)" + std::to_string(i) + R"(", "entity": "Unknown"})");
  Table(rows);
  Quests::QuestsController* quests = StartQuests();
  ASSERT_TRUE(Ready(quests));
  // Thirty quests are started and the first twelve are done, six as Complete and six as Finished.
  // Both states count, which gives the 12 below.
  for (int i = 0; i < 30; ++i) {
    Model().StartQuest("saved" + std::to_string(i), 0, 0);
    if (i < 12)
      Model().SetQuestStatus("saved" + std::to_string(i),
                             i % 2 ? Data::QuestStatus::Complete : Data::QuestStatus::Finished);
  }
  auto done = Counted("QuestsCount");
  EXPECT_EQ(done->Value(), 12);
  // Of 40 table rows, 30 are taken off for the quests started, which leaves 10. The bound ignores
  // that 12 are already done, so it can lie below the current value.
  EXPECT_EQ(done->ClampValue(done->Value() + 25), 10);

  // At or below the count, the quest is complete from the start.
  auto quest = quests->StartQuest({.id = "Event_Spring_1", .entity = "QuestsCount", .targetValue = 25}, 1,
                                  std::numeric_limits<double>::quiet_NaN());
  ASSERT_NE(quest, nullptr);
  // The target of 25 is cut to the bound of 10, and with 12 quests done that is already met.
  EXPECT_EQ(quest->TargetValue(), 10);
  EXPECT_TRUE(quest->IsComplete());
  EXPECT_GE(calls, 1);  // the event quest's completion is a completed quest
}

TEST_F(QuestEntitiesTest, CollectingPendingOfflineIncomeCountsOnce) {
  // Both save files are written before the quests start, so that the game loads them. The offline
  // period began 7200 s, two hours, ago, and the building has steps behind it, so some income is
  // waiting to be collected.
  std::ofstream(dataDir / "global.slot", std::ios::binary)
      << R"({"version": 7, "ownedBuildings": ["towerbase"], "offlineIncomeStartTime": )" +
             std::to_string(Data::SyncTime::SyncedTime() - 7200) + "}";
  std::ofstream(dataDir / "towerbase.slot", std::ios::binary)
      << R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 100}}]})";
  ASSERT_TRUE(Ready(StartQuests()));
  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  ASSERT_TRUE(income->OfflineIncome().IsAny());

  auto collected = Counted("OfflineIncomeUseCount");
  EXPECT_EQ(collected->Value(), 0);  // the income already pending is not a collection
  income->MarkOfflineIncomeReceived();
  EXPECT_EQ(collected->Value(), 1);
  EXPECT_EQ(calls, 1);
  income->MarkOfflineIncomeReceived();  // nothing pending: nothing collected
  EXPECT_EQ(collected->Value(), 1);
  EXPECT_EQ(calls, 1);

  // The controller may have other listeners, so only the difference made by Dispose is checked.
  const size_t listeners = income->OnOfflineIncomeChanged.ListenerCount();
  collected->Dispose();
  EXPECT_EQ(income->OnOfflineIncomeChanged.ListenerCount(), listeners - 1);
}

}  // namespace
