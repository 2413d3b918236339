// Conflicting copies: when a delivered copy is a past of the current one, what the first local copy does
// to copies that came before it, and how the player's choice spreads to both stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/LocalMediator.h"
#include "data/ProgressDistributor.h"
#include "data/RemoteMediator.h"
#include "engine/io/Json.h"
#include "tests/data/ProgressFixture.h"

using Common::Currency;
using Data::Progress;
using engine::LogLevel;

namespace {

class ProgressConflictsTest : public mvtest::ProgressWorld {
 protected:
  // A copy with `hard` money owning `owned` (newest last) whose spire has `spireSteps` of its 10 steps.
  std::shared_ptr<Progress::State> Copy(Progress::StateSource source, double hard,
                                        const std::vector<std::string>& owned, int spireSteps = 0) {
    Model();
    auto s = std::make_shared<Progress::State>(source, 0);
    s->Global().money[1] = hard;
    s->Global().ownedBuildings = owned;
    if (spireSteps > 0) s->TryGetBuilding("spire")->GetOrAddElement(Glass()).step = spireSteps;
    return s;
  }
  std::string ReadData(const std::string& file) {
    std::ifstream in(dataDir / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  double SavedMoney(const std::string& file, int currency) {
    engine::JsonDocument doc;
    EXPECT_TRUE(engine::Json::Parse(ReadData(file), doc)) << file;
    return doc.IsObject() && doc.HasMember("money") ? doc["money"][currency].GetDouble() : -1;
  }
  Progress::Distributor& Stores() { return *Model().GetDistributor(); }
};

TEST_F(ProgressConflictsTest, ACopyIsAPastUnlessItIsAHundredHardMoneyRicherOrAGoldenBuildingFurther) {
  const std::vector<std::string> three = {"towerbase", "granary", "spire"};
  // Five owned with the spire (1 of 10 steps) newest: progress 4.1. Only the count and the newest count.
  const std::vector<std::string> five = {"towerbase", "granary", "a", "b", "spire"};
  struct Case {
    const char* what;
    double currentHard;
    int currentSpire;
    double otherHard;
    std::vector<std::string> otherOwned;
    int otherSpire;
    bool past;
  };
  const Case cases[] = {
      {"99 richer", 50, 4, 149, three, 4, true},
      {"99.9 richer, truncated", 50, 4, 149.9, three, 4, true},
      {"100 richer", 50, 4, 150, three, 4, false},
      {"poorer", 50, 4, 0, three, 4, true},
      {"4.1 against 2.4", 50, 4, 50, five, 1, false},  // 4.1 is not below 4.018034
      {"4.1 against 2.5", 50, 5, 50, five, 1, true},   // 4.1 is below 4.118034
      {"behind in buildings", 50, 4, 50, {"towerbase"}, 0, true},
      {"behind in buildings but 100 richer", 50, 4, 150, {"towerbase"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto current = Copy(Progress::StateSource::Local, c.currentHard, three, c.currentSpire);
    auto other = Copy(Progress::StateSource::Remote, c.otherHard, c.otherOwned, c.otherSpire);
    EXPECT_EQ(current->IsFutureOf(*other), c.past);
  }
}

TEST_F(ProgressConflictsTest, AReturningDeviceWritesBothStoresAndALaterPastIsOverwritten) {
  std::ofstream(dataDir / "global.slot", std::ios::binary)
      << R"({"money":[500.0,60.0],"ownedBuildings":["towerbase","granary","spire"]})";
  std::ofstream(dataDir / "spire.slot", std::ios::binary)
      << R"({"_elements":[{"e":"Glass","d":{"step":4}}]})";
  Progress& p = Model();
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Local, migrated=False [initial and future] concurrents=1"),
      1);
  EXPECT_TRUE(Stores().Local().IsOverwritable());
  EXPECT_TRUE(Stores().Remote().IsOverwritable());
  EXPECT_EQ(LogCount(LogLevel::Info, "Progress distributor for Remote become overwritable"), 1);
  // What was played goes to the back-end on its first pass; what is new stays where it is.
  for (const auto& [name, slot] : Current().Slots()) {
    EXPECT_EQ(slot->IsDirty(1), name == "global" || name == "spire") << name;
    EXPECT_FALSE(slot->IsDirty(0)) << name;
  }

  std::vector<size_t> lists;
  p.OnStatesChanged.AddListener([&](const std::vector<Progress::IState*>& s) { lists.push_back(s.size()); });
  auto behind = Copy(Progress::StateSource::Remote, 60, {"towerbase", "granary"});
  p.AddState(behind);
  EXPECT_EQ(
      LogCount(LogLevel::Info, "Adding state from Remote, migrated=False [past of current] concurrents=1"),
      1);
  EXPECT_EQ(p.States(), (std::vector<Progress::IState*>{p.CurrentState()}));
  EXPECT_TRUE(lists.empty());
  EXPECT_EQ(LogCount(LogLevel::Info, "Progress distributor for Remote become overwritable"), 2);
}

TEST_F(ProgressConflictsTest, ARicherBackEndCopyIsAConflictUntilThePlayerChoosesIt) {
  std::ofstream(dataDir / "global.slot", std::ios::binary) << R"({"money":[321.0,10.0]})";
  std::ofstream(dataDir / "granary.slot", std::ios::binary) << R"({"decorBits":3})";
  Progress& p = Model();
  Progress::State* local = p.CurrentState();
  std::vector<size_t> lists;
  std::vector<Progress::IState*> currents;
  p.OnStatesChanged.AddListener([&](const std::vector<Progress::IState*>& s) { lists.push_back(s.size()); });
  p.OnCurrentStateChanged.AddListener([&](Progress::IState* s) { currents.push_back(s); });

  // As the back-end loop hands it in: read-only until the rules say otherwise.
  auto rich = Copy(Progress::StateSource::Remote, 500, {"towerbase", "granary"});
  rich->TryGetBuilding("towerbase")->GetOrAddElement(Stone()).step = 12;
  Stores().Remote().SetOverwritable(false);
  p.AddState(rich);
  EXPECT_EQ(LogCount(LogLevel::Info, "Adding state from Remote, migrated=False [concurrent] concurrents=2"),
            1);
  EXPECT_EQ(p.States(), (std::vector<Progress::IState*>{local, rich.get()}));
  EXPECT_EQ(lists, (std::vector<size_t>{2}));
  EXPECT_EQ(p.CurrentState(), local);
  EXPECT_FALSE(Stores().Remote().IsOverwritable());

  // While the player has not chosen, the local files keep the game that is played.
  p.AddMoney(Currency::Soft, 1);
  Frames(61);
  EXPECT_EQ(SavedMoney("global.slot", 0), 322);

  p.ResolveConflict(Progress::StateSource::Remote);
  EXPECT_EQ(currents, (std::vector<Progress::IState*>{rich.get()}));
  EXPECT_EQ(p.CurrentState(), rich.get());
  EXPECT_EQ(p.States(), (std::vector<Progress::IState*>{rich.get()}));
  EXPECT_EQ(lists, (std::vector<size_t>{2, 1}));
  EXPECT_EQ(LogCount(LogLevel::Warning, "Data.Progress is initialized again"), 1);
  EXPECT_TRUE(Stores().Local().IsOverwritable());
  EXPECT_TRUE(Stores().Remote().IsOverwritable());
  for (const auto& [name, slot] : Current().Slots()) {
    EXPECT_EQ(slot->IsDirty(0), name == "global" || name == "towerbase") << name;
    EXPECT_FALSE(slot->IsDirty(1)) << name;  // the back-end has this copy already
  }

  // The chosen copy replaces the local one where it was played; the rest of the local files stay.
  Frames(61);
  EXPECT_EQ(SavedMoney("global.slot", 1), 500);
  EXPECT_EQ(ReadData("towerbase.slot"), "\xEF\xBB\xBF" + rich->TryGetBuilding("towerbase")->ToString());
  EXPECT_EQ(ReadData("granary.slot"), R"({"decorBits":3})");

  // A source that is not among the copies changes nothing.
  p.ResolveConflict(Progress::StateSource::Local);
  EXPECT_EQ(p.CurrentState(), rich.get());
  EXPECT_EQ(lists.size(), 2u);
  EXPECT_EQ(currents.size(), 1u);
}

// The order in which the stores deliver their copies, handed in directly: without Balance the stores never
// start, so nothing but the copies below reaches the model.
struct Delivery {
  const char* what;
  struct Copy {
    Progress::StateSource source;
    double hard;
    int owned;
  };
  std::vector<Copy> copies;
  std::vector<std::string> lines;  // what each AddState logs after "Adding state from {0}, migrated=False"
  Progress::StateSource current;
};

class ProgressDeliveryTest : public mvtest::ProgressWorld, public ::testing::WithParamInterface<Delivery> {};

TEST_P(ProgressDeliveryTest, TheFirstLocalCopyDecidesOverTheCopiesBeforeIt) {
  std::filesystem::remove(assetsDir / "Resources/Data/Balance.json");
  Progress* p = Progress::Instance();
  ASSERT_NE(p, nullptr);
  const char* names[] = {"towerbase", "granary", "spire"};
  std::vector<std::shared_ptr<Progress::State>> copies;
  for (const Delivery::Copy& c : GetParam().copies) {
    auto s = std::make_shared<Progress::State>(c.source, 0);
    s->Global().money[1] = c.hard;
    s->Global().ownedBuildings.assign(names, names + c.owned);
    copies.push_back(s);
    p->AddState(s);
  }
  ASSERT_EQ(GetParam().lines.size(), copies.size());
  for (size_t i = 0; i < copies.size(); ++i) {
    const std::string line = std::string("Adding state from ") + Data::ToString(copies[i]->Source()) +
                             ", migrated=False" + GetParam().lines[i];
    EXPECT_EQ(LogCount(LogLevel::Info, line), 1) << line;
  }
  ASSERT_NE(p->CurrentState(), nullptr);
  EXPECT_EQ(p->CurrentState()->Source(), GetParam().current);
  // The current copy is always among the concurrent ones once it exists.
  const auto states = p->States();
  EXPECT_NE(std::find(states.begin(), states.end(), p->CurrentState()), states.end());
}

using Source = Progress::StateSource;
INSTANTIATE_TEST_SUITE_P(
    Orders, ProgressDeliveryTest,
    ::testing::Values(Delivery{"FreshInstallWithARicherBackEndFirst",
                               {{Source::Remote, 500, 1}, {Source::Local, 10, 1}},
                               {" [concurrent] concurrents=1", " [initial] concurrents=2"},
                               Source::Local},
                      Delivery{"BackEndFirstButBehind",
                               {{Source::Remote, 10, 1}, {Source::Local, 10, 3}},
                               {" [concurrent] concurrents=1", " [initial and future] concurrents=1"},
                               Source::Local},
                      Delivery{"ReturningDeviceWithTheBackEndBehind",
                               {{Source::Local, 60, 3}, {Source::Remote, 60, 2}},
                               {" [initial and future] concurrents=1", " [past of current] concurrents=1"},
                               Source::Local},
                      Delivery{"LocalFirstAndARicherBackEnd",
                               {{Source::Local, 10, 1}, {Source::Remote, 110, 1}},
                               {" [initial and future] concurrents=1", " [concurrent] concurrents=2"},
                               Source::Local},
                      Delivery{"ALaterPastDuringAConflictDoesNotJoinIt",
                               {{Source::Remote, 500, 1}, {Source::Local, 10, 1}, {Source::Remote, 10, 1}},
                               {" [concurrent] concurrents=1", " [initial] concurrents=2",
                                " [past of current] concurrents=2"},
                               Source::Local}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
