// The progress model: readiness and the first local copy, money, buildings, elements, decorations,
// timed boosts, tokens, quests and counters, as the rest of the game sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "data/SyncTime.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Settings.h"
#include "tests/data/ProgressFixture.h"

using Common::Currency;
using Data::BoostType;
using Data::Progress;
using Data::QuestStatus;
using engine::LogLevel;

namespace {

// Drives the progress model through its public calls and compares the value read back, the events
// raised and the dirty bits of the slot concerned. Model() hands out the model with a state in
// place, and Current() reaches that state directly, which lets a test clear the bits or plant
// records without raising events. A stored change leaves all eight bits set, so that each store
// sees it as unsaved, while a call that changes nothing leaves them alone. Slot files and the
// building list are written before the test first asks for the model, because loading is what
// reads them.
constexpr double kInf = std::numeric_limits<double>::infinity();

class ProgressTest : public mvtest::ProgressWorld {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next line runs. Binary mode keeps the bytes as given.
  void WriteData(const std::string& file, const std::string& text) {
    std::ofstream(dataDir / file, std::ios::binary) << text;
  }
  uint8_t GlobalBits() { return Current().Global().dirtyBits; }
  // The lookup is not checked for null, so the name must be that of a building the state knows.
  uint8_t BuildingBits(const std::string& name) { return Current().TryGetBuilding(name)->dirtyBits; }
  // Timed boost assets: a 60 s income rate, a permanent income rate and a permanent advert removal.
  const Data::Boosts::TemporalBoost* Boost(const std::string& name) {
    // The assets are written before the load below, whichever one is asked for. This one names no
    // duration and so gets the 60 s of its type.
    WriteAsset("Resources/Data/Boosts/IncomeRateDouble.json", R"({"type": "Data.Boosts.IncomeRate"})");
    WriteAsset("Resources/Data/Boosts/IncomeRateForever.json",
               R"({"type": "Data.Boosts.IncomeRate", "duration": Infinity})");
    WriteAsset("Resources/Data/Boosts/RemoveAdsForever.json",
               R"({"type": "Data.Boosts.RemoveAds", "duration": Infinity})");
    auto* boost = engine::Resources::Load<Data::Boosts::TemporalBoost>("Data/Boosts/" + name);
    EXPECT_NE(boost, nullptr) << name;
    return boost;
  }
};

// --- Readiness and the first copy ---

TEST_F(ProgressTest, AnEmptyDataFolderGivesANewCurrentStateAndReadiness) {
  int currentChanges = 0;
  Progress& p = Model();
  // Added after the first state became current, so the count covers only the changes made below.
  p.OnCurrentStateChanged.AddListener([&](Progress::IState*) { currentChanges++; });
  EXPECT_TRUE(Common::InitFramework::IsInitialized(&p));
  EXPECT_EQ(LogCount(LogLevel::Info, "Data.Progress is initialized"), 1);
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Local, migrated=False [initial and future] concurrents=1"),
      1);
  EXPECT_EQ(Current().Source(), Progress::StateSource::Local);
  // With no files to read, the slots keep their starting values and still count as untouched.
  for (const auto& [name, slot] : Current().Slots()) EXPECT_TRUE(slot->IsInitial()) << name;
  EXPECT_EQ(p.States(), (std::vector<Progress::IState*>{p.CurrentState()}));
  EXPECT_EQ(p.GetMoney(Currency::Soft), 1000);

  // Another state re-announces readiness; the same state again changes nothing.
  auto other = std::make_shared<Progress::State>(Progress::StateSource::Remote, 0);
  p.SetCurrentState(other);
  p.SetCurrentState(other);
  // Two calls with the same state make one event, since the second finds it already current.
  EXPECT_EQ(currentChanges, 1);
  EXPECT_EQ(p.CurrentState(), other.get());
  EXPECT_EQ(LogCount(LogLevel::Warning, "Data.Progress is initialized again"), 1);
}

TEST_F(ProgressTest, TheLocalCopyIsReadFromTheSlotFilesOfItsKnownSlots) {
  // The text begins with a UTF-8 byte order mark, which the reader has to skip before it parses.
  WriteData("global.slot",
            "\xEF\xBB\xBF"
            R"({"money":[50.0,3.0],"ownedBuildings":["towerbase","granary"]})");
  WriteData("granary.slot", R"({"decorBits":1,"_elements":[{"e":"Wood","d":{"step":)");  // cut short
  // The broken slot file above makes the loader fall back to this one. Its decorBits of 3 has two
  // bits set, hence the count of 2 below.
  WriteData("granary.backup", R"({"decorBits":3})");
  // No building has this name, so the file is listed in the log but gets no slot in the state.
  WriteData("stray.slot", R"({"decorBits":7})");
  Progress& p = Model();
  EXPECT_EQ(p.GetMoney(Currency::Soft), 50);
  EXPECT_EQ(p.OwnedBuildingLast(), "granary");
  EXPECT_EQ(p.GetDecorCount("granary"), 2);
  EXPECT_EQ(Current().TryGetSlot("stray"), nullptr);
  EXPECT_FALSE(Current().Global().IsInitial());
  // What was just read matches the disk; a raised flag here would have the local store write it
  // all back for nothing.
  for (const auto& [name, slot] : Current().Slots()) EXPECT_FALSE(slot->IsDirty(0)) << name;
  EXPECT_EQ(LogCount("Slots [global, granary, stray] are loaded"), 1);
}

TEST_F(ProgressTest, ABackEndCopyThatArrivesFirstWaitsAmongTheConcurrentOnes) {
  // Balance is missing, so the local copy is not read: the test hands in the copies itself.
  std::filesystem::remove(assetsDir / "Resources/Data/Balance.json");
  // Taken without Model(), because here no state becomes current by itself.
  Progress* p = Progress::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CurrentState(), nullptr);

  // Until a state is current the model answers neutral values and changes nothing.
  p->AddMoney(Currency::Soft, 5);
  p->OwnBuilding("granary");
  p->AddBoost(Boost("IncomeRateDouble"));
  EXPECT_EQ(p->GetMoney(Currency::Soft), 0);
  EXPECT_EQ(p->OwnedBuildingLast(), "");
  EXPECT_TRUE(p->TemporalBoosts().empty());
  // Even the calls that return text or lists have to work with no state behind them.
  EXPECT_EQ(p->GetGlobalSlotAsJson(), "");

  std::vector<size_t> counts;
  p->OnStatesChanged.AddListener(
      [&](const std::vector<Progress::IState*>& s) { counts.push_back(s.size()); });
  auto remote = std::make_shared<Progress::State>(Progress::StateSource::Remote, 0);
  remote->Global().money[1] = 500;
  // A back-end copy doesn't become current even when there is no other; it waits for the local
  // one.
  p->AddState(remote);
  EXPECT_EQ(p->CurrentState(), nullptr);
  auto local = std::make_shared<Progress::State>(Progress::StateSource::Local, 0);
  p->AddState(local);
  // The local copy becomes current at once, although another copy was there before it.
  EXPECT_EQ(p->CurrentState(), local.get());
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(LogCount("Adding state from Remote, migrated=False [concurrent] concurrents=1"), 1);
  EXPECT_EQ(LogCount("Adding state from Local, migrated=False [initial] concurrents=2"), 1);
  // The list keeps the order of arrival, so the back-end copy stays first with the local one
  // behind it.
  EXPECT_EQ(p->States()[0]->MoneyHard(), 500);
}

TEST_F(ProgressTest, TheFirstSceneOfTheGameMakesProgressReady) {
  // This test uses the game's own assets instead of the small set the fixture writes, so the root
  // has to change before the scene is loaded.
  engine::Assets::SetRoot(MV_SOURCE_ASSETS);
  engine::Settings::Set("KelvorinIdSettingsJson", R"({"params": {}})");  // the services kit starts quietly
  engine::Scene first = engine::SceneManager::LoadScene(0);
  ASSERT_TRUE(first.IsValid());
  // Readiness is checked only after the loaded scene has had a frame to run.
  Step();
  EXPECT_EQ(LogCount(LogLevel::Info, "Data.Progress is initialized"), 1);
  ASSERT_NE(Progress::Instance()->CurrentState(), nullptr);
  EXPECT_EQ(Progress::Instance()->OwnedBuildings(), (std::vector<std::string>{"towerbase"}));
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

// --- Money ---

TEST_F(ProgressTest, PaymentsSucceedOnlyWhenTheBalanceCoversThem) {
  struct Case {
    double balance, price;
    bool paid;
    double rest;
  };
  // The edges of a payment: 10 for 10 is paid and leaves 0, 9.999 falls short of 10 and stays as
  // it was, and 25.5 less 0.5 leaves 25.
  for (const Case c : {Case{10, 10, true, 0}, Case{9.999, 10, false, 9.999}, Case{25.5, 0.5, true, 25}}) {
    Model().SetMoney(Currency::Soft, c.balance);
    // SetMoney above has marked the slot, so the bits are cleared to show what the payment alone
    // does.
    Current().Global().dirtyBits = 0;
    std::vector<double> raised;
    // Added after the balance is set, so that only the payment can be heard.
    auto id = Model().OnMoneyChanged.AddListener([&](Currency, double v) { raised.push_back(v); });
    EXPECT_EQ(Model().TryPayMoney(Currency::Soft, c.price), c.paid) << c.balance;
    EXPECT_EQ(Model().GetMoney(Currency::Soft), c.rest);
    EXPECT_EQ(raised, c.paid ? std::vector<double>{c.rest} : std::vector<double>{});
    EXPECT_EQ(GlobalBits(), c.paid ? 0xFF : 0);
    // Asked again of what is left: after paying 10 of 10 the same price is no longer covered,
    // while 25 still covers 0.5.
    EXPECT_EQ(Model().IsEnoughMoney(Currency::Soft, c.price), c.rest >= c.price);
    // The listener refers to a vector that ends with this round, while the model lives on into the
    // next one.
    Model().OnMoneyChanged.RemoveListener(id);
  }
}

TEST_F(ProgressTest, BalancesStopAtZero) {
  std::vector<std::pair<Currency, double>> raised;
  Model().OnMoneyChanged.AddListener([&](Currency c, double v) { raised.push_back({c, v}); });
  Model().SetMoney(Currency::Hard, 20);
  // 20 less 50 would be -30; it is stored as 0.
  Model().AddMoney(Currency::Hard, -50);
  Model().SetMoney(Currency::Soft, -3);
  EXPECT_EQ(Model().GetMoney(Currency::Hard), 0);
  // The events carry the balance after it was stopped at zero, not the -30 or -3 asked for.
  EXPECT_EQ(raised, (std::vector<std::pair<Currency, double>>{
                        {Currency::Hard, 20}, {Currency::Hard, 0}, {Currency::Soft, 0}}));
}

// --- Buildings and elements ---

TEST_F(ProgressTest, OwningABuildingAnnouncesItOnce) {
  std::vector<std::string> calls;
  Model().OnNewBuildingOwned.AddListener([&](const std::string& n) { calls.push_back("new " + n); });
  Model().OnOwnedBuildingsChanged.AddListener(
      [&](const std::vector<std::string>& l) { calls.push_back("owned " + std::to_string(l.size())); });
  // A new game already owns this one, so the call must neither announce it nor mark the slot.
  Model().OwnBuilding("towerbase");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(GlobalBits(), 0);
  Model().OwnBuilding("granary");
  // The single building is announced before the whole list, which by then already has both.
  EXPECT_EQ(calls, (std::vector<std::string>{"new granary", "owned 2"}));
  EXPECT_EQ(GlobalBits(), 0xFF);
  EXPECT_EQ(Model().GetBuildingOwnedIndex("granary"), 1);
  // A building not owned gives -1, since 0 is the index of the first one.
  EXPECT_EQ(Model().GetBuildingOwnedIndex("spire"), -1);

  int vacantEvents = 0;
  Model().OnVacantBuildingsChanged.AddListener([&](const std::vector<std::string>&) { vacantEvents++; });
  EXPECT_FALSE(Model().IsBuildingVacant("spire"));
  Model().AddVacantBuilding("spire");
  // The repeat is ignored: one entry and one event for two calls.
  Model().AddVacantBuilding("spire");
  EXPECT_TRUE(Model().IsBuildingVacant("spire"));
  EXPECT_EQ(Model().VacantBuildings().size(), 1u);
  EXPECT_EQ(vacantEvents, 1);
}

TEST_F(ProgressTest, ElementStepsMakeUpABuildingsProgress) {
  std::vector<std::string> steps;
  Model().OnElementStepChanged.AddListener([&](const std::string& b, Data::Element* e, int s) {
    steps.push_back(b + "/" + e->name() + "=" + std::to_string(s));
  });
  Model().SetElementStep("towerbase", Stone(), 5);
  // Adds to what is there, 5 + 7 = 12, whereas SetElementStep replaces it. The event carries the
  // new total, not the amount added.
  Model().AddElementSteps("towerbase", Stone(), 7);
  Model().AddElementSteps("towerbase", Wood(), 8);
  EXPECT_EQ(steps, (std::vector<std::string>{"towerbase/Stone=5", "towerbase/Stone=12", "towerbase/Wood=8"}));
  // The sum over the building's elements: 12 Stone and 8 Wood.
  EXPECT_EQ(Model().GetBuildingStep("towerbase"), 20);
  EXPECT_TRUE(Model().IsBuildingComplete("towerbase"));
  EXPECT_FLOAT_EQ(Model().GetBuildingCompleteProgress("towerbase"), 1.f);
  EXPECT_EQ(Model().GetElements("towerbase"), (std::vector<Data::Element*>{Stone(), Wood()}));
  EXPECT_EQ(BuildingBits("towerbase"), 0xFF);
  // Each building has a slot of its own, so progress on one doesn't cause the other to be saved.
  EXPECT_EQ(BuildingBits("granary"), 0);

  Model().AddElementSteps("granary", Glass(), 2);
  EXPECT_FALSE(Model().IsBuildingComplete("granary"));
  // Two steps make 0.2, so the building takes ten in all.
  EXPECT_FLOAT_EQ(Model().GetBuildingCompleteProgress("granary"), 0.2f);

  // Unknown buildings answer neutral values and take nothing.
  Model().AddElementSteps("castle", Stone(), 3);
  EXPECT_EQ(Model().GetBuildingStep("castle"), 0);
  EXPECT_FALSE(Model().IsBuildingComplete("castle"));
  EXPECT_EQ(Model().GetBuildingCompleteProgress("castle"), 0.f);
  EXPECT_TRUE(Model().GetElements("castle").empty());
  // Three events for the first building and one for the second; the unknown one added none.
  EXPECT_EQ(steps.size(), 4u);
}

// A building without steps is complete: its progress is 1, not 0 / 0.
TEST_F(ProgressTest, ABuildingWithoutStepsIsCompleteWithProgressOne) {
  // Two ways to have no steps: plaza has no elements at all, arch has one that asks for zero
  // steps.
  WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
    {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12}]},
    {"scene": "plaza", "elements": []},
    {"scene": "arch", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 0}]}]})");
  for (const char* name : {"plaza", "arch"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Model().IsBuildingComplete(name));
    EXPECT_EQ(Model().GetBuildingCompleteProgress(name), 1.f);
  }
}

TEST_F(ProgressTest, ARewardFlagThatDoesNotChangeStaysQuiet) {
  int events = 0;
  Model().OnElementRewardStatusChanged.AddListener(
      [&](const std::string&, Data::Element*, bool) { events++; });
  Model().SetElementRewardStatus("granary", Wood(), false);
  // The call does leave the element listed for the building, but that alone neither marks the slot
  // nor raises an event.
  EXPECT_EQ(Model().GetElements("granary"), (std::vector<Data::Element*>{Wood()}));
  EXPECT_EQ(BuildingBits("granary"), 0);
  EXPECT_EQ(events, 0);
  Model().SetElementRewardStatus("granary", Wood(), true);
  EXPECT_TRUE(Model().GetElementRewardStatus("granary", Wood()));
  // The flag is kept for each element by itself, so rewarding Wood says nothing about Glass.
  EXPECT_FALSE(Model().GetElementRewardStatus("granary", Glass()));
  EXPECT_EQ(BuildingBits("granary"), 0xFF);
  EXPECT_EQ(events, 1);
}

TEST_F(ProgressTest, DecorationIndicesWrapAtThirtyTwo) {
  std::vector<int> counts;
  Model().OnDecorCountChanged.AddListener([&](const std::string&, int n) { counts.push_back(n); });
  // 33 wraps to 33 - 32 = 1, so bit 1 is set and the stored value is 2.
  Model().OwnDecor("towerbase", 33);
  EXPECT_TRUE(Model().IsDecorOwned("towerbase", 1));
  EXPECT_EQ(Current().TryGetBuilding("towerbase")->decorBits, 2);
  // The highest index that doesn't wrap, which uses the top bit of the 32.
  Model().OwnDecor("towerbase", 31);
  Model().OwnDecor("granary", 0);
  Model().OwnDecor("spire", 4);  // not owned: not counted in the total
  // Each event gives the count of its own building: 1 then 2 for the first, then 1 for each of the
  // others.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
  Model().OwnBuilding("granary");
  // Two from the first building plus one from the second, which counts only because it is owned by
  // now.
  EXPECT_EQ(Model().GetDecorCount(), 3);
  EXPECT_FALSE(Model().IsDecorOwned("castle", 1));
}

// --- Timed boosts and tokens ---

TEST_F(ProgressTest, BoostsOfOneKindQueueBehindTheRunningOne) {
  const double t = Data::SyncTime::SyncedTime();
  int events = 0;
  Model().OnTemporalBoostsChanged.AddListener(
      [&](const std::vector<Progress::TemporalBoostInfo>&) { events++; });
  Model().AddBoost(Boost("IncomeRateDouble"));
  Model().AddBoost(Boost("IncomeRateDouble"));
  Model().AddBoost(Boost("RemoveAdsForever"));
  Model().AddBoost(Boost("IncomeRateForever"));
  // A null boost is ignored, which is why four events are expected for five calls.
  Model().AddBoost(nullptr);
  const auto& list = Model().TemporalBoosts();
  ASSERT_EQ(list.size(), 4u);
  // A boost with nothing before it starts a quarter of a second early, so 60 s from t - 0.25 ends
  // at t + 59.75.
  EXPECT_EQ(list[0].startTime, t - 0.25);
  EXPECT_EQ(list[0].expireTime, t + 59.75);
  // The second of the same kind starts exactly where the first ends, leaving no gap and no
  // overlap.
  EXPECT_EQ(list[1].startTime, t + 59.75);
  EXPECT_EQ(list[1].expireTime, t + 119.75);
  // Permanent ones sort last; one of a kind with queued finite ones starts after them.
  EXPECT_EQ(list[2].name, "RemoveAdsForever");
  // Another kind doesn't wait for the income boosts, so it starts as the first one did.
  EXPECT_EQ(list[2].startTime, t - 0.25);
  EXPECT_EQ(list[3].startTime, t + 119.75);
  EXPECT_EQ(events, 4);
  EXPECT_EQ(GlobalBits(), 0xFF);
}

TEST_F(ProgressTest, AReadDropsRecordsThatEndWithinTheTolerance) {
  const double t = Data::SyncTime::SyncedTime();
  // Planted directly in the slot, so no event is raised and the bits stay as they were. With a
  // tolerance of 0.25 s, an end at t + 0.2 counts as over and one at t + 0.3 doesn't.
  Current().Global().temporalBoosts = {{BoostType::IncomeRate, "ends", t - 10, t + 0.2},
                                       {BoostType::IncomeRate, "stays", t, t + 0.3},
                                       {BoostType::RemoveAds, "forever", t - 99, kInf}};
  std::vector<size_t> raised;
  Model().OnTemporalBoostsChanged.AddListener(
      [&](const std::vector<Progress::TemporalBoostInfo>& l) { raised.push_back(l.size()); });
  // Reading is what removes ended records, and this read also raises the event and marks the slot.
  // The next read finds nothing to drop and stays quiet, hence the single entry in raised.
  EXPECT_EQ(Model().TemporalBoosts().size(), 2u);
  EXPECT_EQ(Model().TemporalBoosts()[0].name, "stays");
  EXPECT_EQ(raised, (std::vector<size_t>{2}));
  EXPECT_EQ(GlobalBits(), 0xFF);

  Step(100.f);  // only the permanent one outlives the clock moving on
  EXPECT_EQ(Model().TemporalBoosts().size(), 1u);
  // Takes the permanent record too, and raises an event with an empty list.
  Model().RemoveBoosts();
  EXPECT_TRUE(Model().TemporalBoosts().empty());
  EXPECT_EQ(raised, (std::vector<size_t>{2, 1, 0}));
}

TEST_F(ProgressTest, OnlyTheRunningAndThePermanentRecordsAreActive) {
  using Info = Progress::TemporalBoostInfo;
  // B has the right kind but is queued behind A, so it isn't active yet; X is left out for its
  // kind.
  const std::vector<Info> list = {{BoostType::IncomeRate, "A", 0, 60},
                                  {BoostType::OfflineIncome, "X", 0, 60},
                                  {BoostType::IncomeRate, "B", 60, 120},
                                  {BoostType::IncomeRate, "C", 0, kInf}};
  std::vector<std::string> names;
  for (const Info& i : Info::GetActive(BoostType::IncomeRate, list)) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(Info::GetActive(BoostType::RemoveAds, list).empty());

  const Info finite{BoostType::IncomeRate, "f", 90, 100}, infinite{BoostType::IncomeRate, "i", 5, kInf};
  // The permanent record sorts last even though it starts at 5 and the other at 90.
  EXPECT_LT(finite.CompareTo(infinite), 0);
  EXPECT_GT(infinite.CompareTo(finite), 0);
  // With the same end, the earlier start comes first.
  EXPECT_LT(Info({BoostType::IncomeRate, "", 1, 2}).CompareTo({BoostType::IncomeRate, "", 3, 2}), 0);
}

TEST_F(ProgressTest, TokenCountsArePaddedAndNeverNegative) {
  std::vector<std::pair<BoostType, int>> raised;
  Model().OnBoostTokensChanged.AddListener([&](BoostType t, int n) { raised.push_back({t, n}); });
  Model().AddBoostTokens(BoostType::Decoration, 2);
  // The list is indexed by the value of the type, so a count at index 7 needs zeros in the seven
  // places before it.
  EXPECT_EQ(Current().Global().boostTokens, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Decoration), 2);
  // A list exactly as long as a type's value holds no count for it.
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Building), 0);
  EXPECT_EQ(Model().GetBoostTokens(BoostType::Upgrade), 0);
  // There is no token to take: the count stays at 0 instead of going to -1, but the event is still
  // raised.
  Model().RedeemBoostToken(BoostType::IncomeRate);
  Model().RedeemBoostToken(BoostType::Decoration);
  EXPECT_EQ(raised, (std::vector<std::pair<BoostType, int>>{
                        {BoostType::Decoration, 2}, {BoostType::IncomeRate, 0}, {BoostType::Decoration, 1}}));
  EXPECT_EQ(GlobalBits(), 0xFF);
}

// --- Quests and counters ---

TEST_F(ProgressTest, QuestsAreRecordedOncePerId) {
  // NaN marks a quest that was never started, because 0 could be a real starting value. It equals
  // nothing, not even itself, so it needs isnan.
  EXPECT_TRUE(std::isnan(Model().GetQuestInitialValue("chain.a")));
  EXPECT_EQ(Model().GetQuestStatus("chain.a"), QuestStatus::Inactive);
  // A status for a quest that was never started is dropped, so no record appears and the slot
  // stays unmarked.
  Model().SetQuestStatus("chain.a", QuestStatus::Complete);
  EXPECT_EQ(Current().Quests().dirtyBits, 0);

  Model().StartQuest("chain.a", 0, 10);
  Model().StartQuest("event.b", 1, 20);
  // A second start of the same id changes nothing: the thread stays 0 and the starting value 10,
  // as checked below.
  Model().StartQuest("chain.a", 1, 99);
  Model().StartQuest("chain.c", 0, 30);
  EXPECT_EQ(Current().Quests().dirtyBits, 0xFF);
  Model().SetQuestStatus("event.b", QuestStatus::Complete);
  Model().SetQuestStatus("chain.c", QuestStatus::Finished);
  EXPECT_EQ(Model().GetQuestThread("chain.a"), 0);
  EXPECT_EQ(Model().GetQuestInitialValue("chain.a"), 10);
  EXPECT_EQ(Model().GetQuests(QuestStatus::InProgress, true), (std::vector<std::string>{"chain.a"}));
  // False asks for each quest whose status is anything but the given one, in the order they were
  // started.
  EXPECT_EQ(Model().GetQuests(QuestStatus::InProgress, false),
            (std::vector<std::string>{"event.b", "chain.c"}));
  // The first set names statuses to include and the second those to leave out; nullopt means that
  // side doesn't filter.
  EXPECT_EQ(Model().GetQuests(std::set{QuestStatus::InProgress, QuestStatus::Complete}, std::nullopt),
            (std::vector<std::string>{"chain.a", "event.b"}));
  EXPECT_EQ(Model().GetQuests(std::nullopt, std::set{QuestStatus::InProgress}),
            (std::vector<std::string>{"event.b", "chain.c"}));
  // Four starts but three records, because one id was repeated.
  EXPECT_EQ(Model().GetQuests(std::nullopt, std::nullopt).size(), 3u);
}

TEST_F(ProgressTest, CountersMarkTheGlobalSlotAndAllButTheStampsSpeak) {
  Progress& p = Model();
  // Handlers add their text here, so one comparison shows which events came, in what order and
  // with what value.
  std::string heard;
  p.OnLevelChanged.AddListener([&](int v) { heard += "level " + std::to_string(v) + ";"; });
  p.OnLevelProgressChanged.AddListener([&] { heard += "progress;"; });
  p.OnDailyBoostNextTimeChanged.AddListener(
      [&](double v) { heard += "daily " + std::to_string(int(v)) + ";"; });
  p.OnBankTimeLevelChanged.AddListener([&](int v) { heard += "bank " + std::to_string(v) + ";"; });
  p.OnMoneySoftIncrementLevelChanged.AddListener([&](int v) { heard += "tap " + std::to_string(v) + ";"; });
  struct Case {
    std::function<void()> set;
    std::function<bool()> stored;
    const char* event;
  };
  const Case cases[] = {
      {[&] { p.SetLevelUp(4); }, [&] { return p.LevelUp() == 4; }, "level 4;"},
      {[&] { p.SetLevelUpCombo(3); }, [&] { return p.LevelUpCombo() == 3; }, ""},
      {[&] { p.SetTapsForLevel(9); }, [&] { return p.TapsForLevel() == 9; }, "progress;"},
      {[&] { p.SetLevelUpTimeProgress(0.5f); }, [&] { return p.LevelUpTimeProgress() == 0.5f; }, "progress;"},
      {[&] { p.SetLevelUpRewardVideosAfterRestart(2); },
       [&] { return p.LevelUpRewardVideosAfterRestart() == 2; }, "progress;"},
      {[&] { p.SetLevelComboFinishTime(77); }, [&] { return p.LevelComboFinishTime() == 77; }, ""},
      {[&] { p.SetOfflineIncomeStartTime(88); }, [&] { return p.OfflineIncomeStartTime() == 88; }, ""},
      {[&] { p.SetDailyBoostNextTime(99); }, [&] { return p.DailyBoostNextTime() == 99; }, "daily 99;"},
      {[&] { p.SetBankTimeLevel(5); }, [&] { return p.BankTimeLevel() == 5; }, "bank 5;"},
      {[&] { p.SetMoneySoftIncrementLevel(6); }, [&] { return p.MoneySoftIncrementLevel() == 6; }, "tap 6;"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    heard.clear();
    // Cleared each round, or the mark left by the setter before would hide one that forgets to
    // mark the slot.
    Current().Global().dirtyBits = 0;
    cases[i].set();
    EXPECT_TRUE(cases[i].stored()) << i;
    // An exact match also catches a setter that raises someone else's event, or one that should
    // stay silent and doesn't.
    EXPECT_EQ(heard, cases[i].event) << i;
    EXPECT_EQ(GlobalBits(), 0xFF) << i;
  }
  // Each lands in its own saved field.
  const auto& g = Current().Global();
  // The getters alone couldn't show two setters sharing one field, as each was read right after
  // its own call. Here the values are compared after all the setters have run.
  EXPECT_EQ(std::vector<int>({g.level, g.levelUpCountAfterRestart, g.tapsForLevel,
                              g.levelUpRewardVideosAfterRestart, g.bankLevel, g.moneySoftIncrementLevel}),
            std::vector<int>({4, 3, 9, 2, 5, 6}));
  EXPECT_EQ(std::vector<double>({g.levelComboFinishTime, g.offlineIncomeStartTime, g.dailyBoostNextTime}),
            std::vector<double>({77, 88, 99}));
  EXPECT_EQ(p.GetGlobalSlotAsJson(), g.ToString(true));
}

}  // namespace
