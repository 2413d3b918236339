// Save slots and their documents: the exact new documents, round trips of every field in both forms,
// the back-end form of non-finite numbers, the initial tests and the repairs of loaded documents.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "data/JSONHelper.h"
#include "engine/core/Resources.h"
#include "engine/io/Files.h"
#include "tests/data/ProgressFixture.h"

using Data::BoostType;
using Data::Progress;
using Data::QuestStatus;

namespace {

// Checks how save slots turn into JSON documents and back. Some tests fill a state in memory,
// write its slots and build a second state from the text; others pass a document to SetSlotData
// and look at the result through the model's accessors. Two prepared states serve as input: one
// resembling a played game, one made of values that are hard to write. Both call Model() before
// touching slots, because element records need the loaded catalogue.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so tests look for it with std::isnan or compare the written text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds the sample states and the helper that writes a whole state. Granary and spire are left new
// in both samples, which the dirty-bit test relies on.
class ProgressSlotsTest : public mvtest::ProgressWorld {
 protected:
  // A state in which every saved field of the global, quests and towerbase slots holds a value that
  // differs from the new slot's.
  std::shared_ptr<Progress::State> PlayedState() {
    Model();  // loads the catalogue and the version the slots are stamped with
    auto s = std::make_shared<Progress::State>(Progress::StateSource::Local, 1798761600);
    Progress::GlobalSlot& g = s->Global();
    g.version = 5;
    // The fractions used here (.5, .25, .75, 0.375) are exact in binary, so a changed value after
    // a round trip comes from the writer or reader and not from the literal.
    g.offlineIncomeStartTime = 1798761600.5;
    g.levelUpProgress = 0.375f;
    g.levelComboFinishTime = 1798761700.25;
    g.levelUpCountAfterRestart = 3;
    g.levelUpRewardVideosAfterRestart = 2;
    g.money = {123456.75, 42.5};
    g.bankLevel = 4;
    g.moneySoftIncrementLevel = 5;
    g.dailyBoostNextTime = 1798800000;
    g.vacantBuildings = {"granary"};
    g.ownedBuildings = {"towerbase", "granary", "spire"};
    // One boost ends 60 after its start and the other never ends; the infinite end time is what
    // puts an Infinity token into the global document.
    g.temporalBoosts = {{BoostType::IncomeRate, "IncomeRateDouble", 1798761599.75, 1798761659.75},
                        {BoostType::RemoveAds, "RemoveAdsForever", 1798761599.75, kInf}};
    g.boostTokens = {1, 0, 0, 0, 0, 0, 2};
    g.level = 12;
    g.tapsForLevel = 77;
    Progress::QuestsSlot& q = s->Quests();
    // Between them the three quests cover NaN, a finite number and negative infinity.
    q.Put({"chain.build", 0, kNaN, QuestStatus::InProgress});
    q.Put({"event.lanterns", 1, 250.5, QuestStatus::Complete});
    q.Put({"chain.first", 0, -kInf, QuestStatus::Finished});
    Progress::BuildingSlot& b = *s->TryGetBuilding("towerbase");
    b.version = 3;
    b.level = 2;
    // 37 is 32 + 4 + 1, so decorations 0, 2 and 5 are owned; the gaps would expose a reader that
    // treats the bits as a count.
    b.decorBits = 37;
    // The values are step, level and isRewarded in that order. Records keep the order in which
    // they are added, so stone stays before wood in the document.
    b.GetOrAddElement(Stone()) = {9, 1, true};
    b.GetOrAddElement(Wood()) = {3, 0, false};
    return s;
  }

  // Every slot kind holding the values a writer gets wrong most easily: non-finite, huge, tiny and signed
  // zero doubles, a float, the int limits, enum values, every kind of escape, UTF-8, empty strings and
  // lists, nested records and a long list.
  std::shared_ptr<Progress::State> TrickyState() {
    Model();
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    auto s = std::make_shared<Progress::State>(Progress::StateSource::Local, 0);
    Progress::GlobalSlot& g = s->Global();
    g.version = kMin;
    g.offlineIncomeStartTime = kNaN;
    // 0.1f has no exact binary form and widens to 0.10000000149011612 as a double, so the bytes
    // depend on the precision the writer formats with.
    g.levelUpProgress = 0.1f;
    // Negative zero equals 0.0 in a comparison; only the written text shows whether its sign was
    // kept.
    g.levelComboFinishTime = -0.0;
    g.levelUpCountAfterRestart = kMax;
    g.levelUpRewardVideosAfterRestart = kMin;
    // Has more entries than the two balances, to cover many number shapes: 5e-324 is the smallest
    // positive double, 0.1 + 0.2 needs 17 digits, and 9007199254740993 is 2^53 + 1, which rounds
    // to 9007199254740992 before the writer sees it.
    g.money = {1e300, 5e-324, -1.25e-7, 0.1 + 0.2, 123456789012345678.0, 1e21, 1e22, 9007199254740993.0};
    g.bankLevel = -1;
    g.dailyBoostNextTime = -kInf;
    g.vacantBuildings = {};
    // A \x escape in C++ takes in every hex digit that follows, so text placed right after one
    // must not begin with 0-9 or a-f. The spaces after the UTF-8 sequences end them.
    g.ownedBuildings = {"", "quote\"back\\slash/", "tab\there\r\nnul\x01\x1f\x7f",
                        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"};
    g.temporalBoosts = {{BoostType::Upgrade, "", -0.0, kInf},
                        {static_cast<BoostType>(kMax), "\\u0041", 1e-7, 4.35}};
    g.boostTokens = {kMin, 0, kMax};
    g.level = 0;
    g.tapsForLevel = -7;
    g.grantedPurchases = {"order:1/\"x\"", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"};
    Progress::QuestsSlot& q = s->Quests();
    q.version = kMax;
    q.Put({"", kMin, kNaN, QuestStatus::Inactive});
    q.Put({"a\"b\\c\b\f\n\r\t", kMax, kInf, QuestStatus::Finished});
    q.Put({"\xE2\x9C\x93", 1, -kInf, static_cast<QuestStatus>(-3)});
    // Each id is different, because a later record with the same id would replace the earlier one.
    // Dividing by 7 mostly gives endless fractions that need all their digits, while i = 0 and i =
    // 7 give the whole numbers 0 and 1e15.
    for (int i = 0; i < 12; ++i)
      q.Put({"chain." + std::to_string(i), i % 2, i * 1e15 / 7, static_cast<QuestStatus>(i % 5)});
    Progress::BuildingSlot& b = *s->TryGetBuilding("towerbase");
    b.version = 0;
    b.level = kMax;
    b.decorBits = kMin;
    // Glass is added first although the catalogue doesn't list it for this building, so the
    // document shows insertion order and not catalogue order.
    b.GetOrAddElement(Glass()) = {kMax, kMin, true};
    b.GetOrAddElement(Stone()) = {0, -1, false};
    // For an int, -0 is plain 0; there is no sign to keep, unlike the doubles above.
    b.GetOrAddElement(Wood()) = {-0, 0, true};
    return s;
  }

  // Keyed by slot name, so two states can be compared as whole maps and a mismatch names the slot.
  static std::map<std::string, std::string> Documents(const Progress::State& s, bool compact) {
    std::map<std::string, std::string> docs;
    for (const auto& [name, slot] : s.Slots()) docs[name] = slot->ToString(compact);
    return docs;
  }
};

TEST_F(ProgressSlotsTest, ANewStateHoldsTheNewDocumentsInCatalogueOrder) {
  Progress::State s(Progress::StateSource::Local, 0);
  std::vector<std::string> order;
  for (const auto& [name, slot] : s.Slots()) {
    order.push_back(name);
    EXPECT_TRUE(slot->IsInitial()) << name;
    EXPECT_EQ(slot->dirtyBits, 0) << name;
  }
  // Global and quests come before the buildings, which follow in the order of the fixture's
  // catalogue.
  EXPECT_EQ(order, (std::vector<std::string>{"global", "quests", "towerbase", "granary", "spire"}));

  // Fixes the key order and the number style: doubles keep a trailing .0 even when whole, ints
  // have none. The balances and the owned tower base come from the fixture's assets.
  EXPECT_EQ(s.Global().ToString(true),
            R"({"version":7,"offlineIncomeStartTime":2147483647.0,"levelUpProgress":0.0,)"
            R"("levelComboFinishTime":0.0,"levelUpCountAfterRestart":0,"levelUpRewardVideosAfterRestart":0,)"
            R"("money":[1000.0,10.0],"bankLevel":0,"moneySoftIncrementLevel":0,"dailyBoostNextTime":0.0,)"
            R"("vacantBuildings":[],"ownedBuildings":["towerbase"],"temporalBoosts":[],"boostTokens":[],)"
            R"("level":0,"tapsForLevel":0,"grantedPurchases":[]})");
  EXPECT_EQ(s.Quests().ToString(true), R"({"version":7,"_started":[]})");
  EXPECT_EQ(s.TryGetBuilding("granary")->ToString(true),
            R"({"version":7,"level":0,"decorBits":0,"_elements":[]})");
  // The pretty form indents by four spaces, and an empty list stays on one line.
  EXPECT_EQ(s.TryGetBuilding("granary")->ToString(false),
            "{\n    \"version\": 7,\n    \"level\": 0,\n    \"decorBits\": 0,\n    \"_elements\": []\n}");
  // The shipped setting obfuscates: the plain form is the compact one.
  EXPECT_EQ(s.Quests().ToString(), s.Quests().ToString(true));
  EXPECT_EQ(s.MoneyHard(), 10);
}

// The parameter is the compact flag, so each layout runs as a test of its own with a readable
// name.
class SlotRoundTripTest : public ProgressSlotsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlotRoundTripTest, EveryFieldOfEverySlotKindSurvivesItsDocument) {
  const bool compact = GetParam();
  auto played = PlayedState();
  auto docs = Documents(*played, compact);
  Progress::State read(Progress::StateSource::Remote, 0, docs);
  // Comparing the rewritten documents covers the fields at once and works for NaN too, which would
  // fail a comparison by value.
  EXPECT_EQ(Documents(read, compact), docs);

  // The values a plain text comparison could hide.
  EXPECT_EQ(read.Global().version, 5);
  EXPECT_EQ(read.Global().temporalBoosts.at(1).expireTime, kInf);
  EXPECT_FLOAT_EQ(read.Global().levelUpProgress, 0.375f);
  EXPECT_TRUE(std::isnan(read.Quests().Find("chain.build")->initialValue));
  EXPECT_EQ(read.Quests().Find("chain.first")->initialValue, -kInf);
  EXPECT_EQ(read.Quests().Find("event.lanterns")->status, QuestStatus::Complete);
  const auto& elements = read.TryGetBuilding("towerbase")->Elements();
  // Asserts instead of expecting, since the lines below index into the list.
  ASSERT_EQ(elements.size(), 2u);
  // The document stores only the name "Stone"; reading has to resolve it to the very object the
  // catalogue holds.
  EXPECT_EQ(elements[0].element.get(), Stone());
  EXPECT_TRUE(elements[0].data.isRewarded);
  EXPECT_EQ(elements[1].data.step, 3);
  // Loading is not a change: a slot marked dirty here would be written straight back to its store.
  for (const auto& [name, slot] : read.Slots()) EXPECT_EQ(slot->dirtyBits, 0) << name;
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SlotRoundTripTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Compact" : "Pretty"; });

// Locally the tokens Infinity, -Infinity and NaN stand bare, which standard JSON doesn't allow.
// EscapeSpecials quotes them for the back end and UnescapeSpecials must undo that exactly, or a
// copy that went up and came down would differ from the local one.
TEST_F(ProgressSlotsTest, NonFiniteNumbersAreBareLocallyAndQuotedForTheBackEnd) {
  auto played = PlayedState();
  for (bool compact : {true, false}) {
    const std::string global = played->Global().ToString(compact);
    const std::string quests = played->Quests().ToString(compact);
    // The pretty layout puts a space after the colon, so the searched text differs between the two
    // forms.
    const std::string sep = compact ? ":" : ": ";
    EXPECT_NE(global.find("\"expireTime\"" + sep + "Infinity"), std::string::npos) << global;
    const std::string globalUp = Data::JSONHelper::EscapeSpecials(global);
    const std::string questsUp = Data::JSONHelper::EscapeSpecials(quests);
    EXPECT_NE(globalUp.find("\"expireTime\"" + sep + "\"Infinity\""), std::string::npos) << globalUp;
    EXPECT_NE(questsUp.find("\"initialValue\"" + sep + "\"-Infinity\""), std::string::npos) << questsUp;
    EXPECT_NE(questsUp.find("\"initialValue\"" + sep + "\"NaN\""), std::string::npos) << questsUp;
    for (const std::string* up : {&globalUp, &questsUp}) {
      rapidjson::Document strict;  // no non-finite tokens allowed
      EXPECT_FALSE(strict.Parse(up->c_str()).HasParseError()) << *up;
    }
    EXPECT_EQ(Data::JSONHelper::UnescapeSpecials(globalUp), global);
    EXPECT_EQ(Data::JSONHelper::UnescapeSpecials(questsUp), quests);

    // Takes the way of a copy coming from the back end: unescape first, then read, with the
    // special values back as doubles.
    Progress::State down(Progress::StateSource::Remote, 0,
                         {{"global", Data::JSONHelper::UnescapeSpecials(globalUp)},
                          {"quests", Data::JSONHelper::UnescapeSpecials(questsUp)}});
    EXPECT_EQ(down.Global().temporalBoosts.at(1).expireTime, kInf);
    EXPECT_EQ(down.Quests().Find("chain.first")->initialValue, -kInf);
    EXPECT_TRUE(std::isnan(down.Quests().Find("chain.build")->initialValue));
  }
}

TEST_F(ProgressSlotsTest, InitialTestsLookOnlyAtWhatAPlayerChanges) {
  struct Case {
    const char* what;
    std::function<void(Progress::GlobalSlot&)> change;
    bool initial;
  };
  // A slot stays initial when only progress that runs by itself has moved, such as level, tap
  // count or time stamps. Money counts in both directions, spent or won. Lists count by their
  // presence, so boostTokens of {0} is already a change, while an empty owned list is not, since
  // only a second building matters.
  const Case cases[] = {
      {"new", [](auto&) {}, true},
      {"level 12 and tap upgrade 3",
       [](auto& g) {
         g.level = 12;
         g.moneySoftIncrementLevel = 3;
       },
       true},
      {"stamps and counters",
       [](auto& g) {
         g.offlineIncomeStartTime = 5;
         g.levelUpProgress = 0.5f;
         g.tapsForLevel = 9;
         g.levelComboFinishTime = 9;
       },
       true},
      {"no owned list", [](auto& g) { g.ownedBuildings.clear(); }, true},
      {"one timed boost",
       [](auto& g) {
         g.temporalBoosts.push_back({BoostType::IncomeRate, "x", 0, 60});
       },
       false},
      {"two owned", [](auto& g) { g.ownedBuildings.push_back("granary"); }, false},
      {"soft money spent", [](auto& g) { g.money[0] = 999.5; }, false},
      {"hard money won", [](auto& g) { g.money[1] = 11; }, false},
      {"one balance only", [](auto& g) { g.money.pop_back(); }, false},
      {"bank level", [](auto& g) { g.bankLevel = 1; }, false},
      {"daily token stamp", [](auto& g) { g.dailyBoostNextTime = 1; }, false},
      {"a building won", [](auto& g) { g.vacantBuildings.push_back("spire"); }, false},
      {"a token list of zeros", [](auto& g) { g.boostTokens = {0}; }, false},
  };
  for (const Case& c : cases) {
    // A fresh slot for each case keeps changes from adding up. The 1000 and 10 are the starting
    // balances that IsInitial compares the money with.
    Progress::GlobalSlot g(7, 1000, 10, "towerbase");
    c.change(g);
    EXPECT_EQ(g.IsInitial(), c.initial) << c.what;
  }

  Model();
  Progress::BuildingSlot b("granary", 7);
  EXPECT_TRUE(b.IsInitial());
  b.GetOrAddElement(Wood());  // a record, even of step 0, means the building was touched
  EXPECT_FALSE(b.IsInitial());
  Progress::BuildingSlot decorated("granary", 7);
  decorated.decorBits = 1 << 4;
  EXPECT_FALSE(decorated.IsInitial());
  Progress::QuestsSlot q(7);
  EXPECT_TRUE(q.IsInitial());
  q.Put({"a", 0, 0, QuestStatus::InProgress});
  EXPECT_FALSE(q.IsInitial());

  // Only the played slots get a store's bit.
  auto played = PlayedState();
  // The argument is a store's index, not a mask: store 1 sets bit 1, which is the value 2 expected
  // below.
  played->SetDirtyNonInitial(1);
  for (const auto& [name, slot] : played->Slots())
    EXPECT_EQ(slot->dirtyBits, name == "granary" || name == "spire" ? 0 : 2) << name;
}

TEST_F(ProgressSlotsTest, ADocumentAssignsOnlyTheKeysItHolds) {
  // 5 is binary 101, so decorations 0 and 2 are owned and 1 and 3 are not. The version isn't in
  // the document and stays at the new slot's 7.
  Model().SetSlotData("granary", R"({"decorBits":5})");
  const Progress::BuildingSlot& granary = *Current().TryGetBuilding("granary");
  EXPECT_EQ(granary.version, 7);
  EXPECT_TRUE(granary.Elements().empty());
  EXPECT_EQ(granary.dirtyBits, 0);
  std::vector<bool> owned;
  for (int i = 0; i < 4; ++i) owned.push_back(Model().IsDecorOwned("granary", i));
  EXPECT_EQ(owned, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(Model().GetDecorCount("granary"), 2);
}

TEST_F(ProgressSlotsTest, TheLaterOfTwoQuestRecordsWithOneIdWins) {
  Model().SetSlotData("quests", R"({"_started":[
      {"id":"chain.a","thread":0,"initialValue":1.0,"status":1},
      {"id":"chain.b","thread":0,"initialValue":2.0,"status":1},
      {"id":"chain.a","thread":1,"initialValue":3.0,"status":2}]})");
  // Neither quest is Inactive, yet both are returned: the false asks for quests whose status
  // differs from the one given. The replaced chain.a keeps its first place and is listed once.
  EXPECT_EQ(Model().GetQuests(QuestStatus::Inactive, false),
            (std::vector<std::string>{"chain.a", "chain.b"}));
  EXPECT_EQ(Model().GetQuestStatus("chain.a"), QuestStatus::Complete);
  EXPECT_EQ(Model().GetQuestThread("chain.a"), 1);
  EXPECT_EQ(Model().GetQuestInitialValue("chain.a"), 3.0);
}

TEST_F(ProgressSlotsTest, AnElementTheCatalogueLacksIsDroppedAndTheRestIsRead) {
  Model().SetSlotData("towerbase", R"({"decorBits":2,"_elements":[
      {"e":"Stone","d":{"step":4,"level":0,"isRewarded":false}},
      {"e":"Marble","d":{"step":9,"level":0,"isRewarded":true}},
      {"e":"Wood","d":{"step":2,"level":0,"isRewarded":true}}]})");
  EXPECT_EQ(Model().GetElements("towerbase"), (std::vector<Data::Element*>{Stone(), Wood()}));
  EXPECT_EQ(Model().GetElementStep("towerbase", Stone()), 4);
  EXPECT_TRUE(Model().GetElementRewardStatus("towerbase", Wood()));
  // 4 + 2; the dropped Marble record's 9 steps must not leak into the building's total.
  EXPECT_EQ(Model().GetBuildingStep("towerbase"), 6);
  EXPECT_TRUE(Model().IsDecorOwned("towerbase", 1));
  EXPECT_EQ(
      LogCount(engine::LogLevel::Warning, "Slot towerbase: the element 'Marble' is not in the catalogue"), 1);
}

// Records are written as they stand; one whose element asset is gone cannot be read back by name, so it is
// left out and the others keep their order.
TEST_F(ProgressSlotsTest, ARecordWhoseElementIsGoneIsLeftOutOfItsDocument) {
  auto s = PlayedState();
  Progress::BuildingSlot& b = *s->TryGetBuilding("towerbase");
  // A third record puts the one to be lost at the front, so the writer has to start the list
  // correctly with the second.
  b.GetOrAddElement(Glass()) = {5, 0, true};
  // Builds the expected result independently: the same version, level and decorations as the
  // played tower base, but never any stone.
  Progress::BuildingSlot rest("towerbase", 3);
  rest.level = 2;
  rest.decorBits = 37;
  rest.GetOrAddElement(Wood()) = {3, 0, false};
  rest.GetOrAddElement(Glass()) = {5, 0, true};
  const std::string pretty = rest.ToString(false);
  // The slot still holds its stone record after this; only the asset behind it is gone, and with
  // it the name that would be written.
  engine::Resources::Release(Stone());
  EXPECT_EQ(b.ToString(true), R"({"version":3,"level":2,"decorBits":37,"_elements":[)"
                              R"({"e":"Wood","d":{"step":3,"level":0,"isRewarded":false}},)"
                              R"({"e":"Glass","d":{"step":5,"level":0,"isRewarded":true}}]})");
  EXPECT_EQ(b.ToString(false), pretty);
}

TEST_F(ProgressSlotsTest, ADamagedGlobalDocumentIsRepairedSoNoAccessorRunsPastAnEnd) {
  Model().SetSlotData("global", R"({"money":[5.0],"ownedBuildings":[]})");
  EXPECT_EQ(Model().GetMoney(Common::Currency::Soft), 5.0);
  // The missing balance is filled with 0, not with the starting 10, so a damaged document doesn't
  // hand out hard money.
  EXPECT_EQ(Model().GetMoney(Common::Currency::Hard), 0.0);
  EXPECT_EQ(Model().OwnedBuildings(), (std::vector<std::string>{"towerbase"}));
  EXPECT_EQ(Model().OwnedBuildingLast(), "towerbase");
  // A price equal to the balance can be paid; the 5.0 is spent to the last coin.
  EXPECT_TRUE(Model().TryPayMoney(Common::Currency::Soft, 5.0));
  EXPECT_EQ(Current().MoneyHard(), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Slot global: money has 1 of 2 balances"), 1);
  EXPECT_EQ(
      LogCount(engine::LogLevel::Warning, "Slot global: no building is owned; 'towerbase' is given back"), 1);
}

TEST_F(ProgressSlotsTest, UnknownNamesAndUnreadableDocumentsLeaveNewSlots) {
  Model();
  // Three documents with different fates: cut-off JSON, a name no slot has, and a valid one behind
  // them. The first two are logged and skipped without keeping the third from being read.
  Progress::State s(Progress::StateSource::Local, 0,
                    {{"global", "{\"money\":[1.0,"},
                     {"../towerbase", R"({"decorBits":1})"},
                     {"quests", R"({"_started":[{"id":"q","status":2}]})"}});
  // Nothing of the broken document is taken over, not even the 1.0 that stands before the cut.
  EXPECT_EQ(s.Global().money, (std::vector<double>{1000, 10}));
  EXPECT_EQ(s.TryGetBuilding("towerbase")->decorBits, 0);
  EXPECT_EQ(s.TryGetSlot("../towerbase"), nullptr);
  EXPECT_EQ(s.Quests().Find("q")->status, QuestStatus::Complete);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Unknown slot ../towerbase"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Slot global cannot be read"), 1);

  // The same bad name given to a live state goes through SetSlotData, which reports it with a
  // message of its own.
  Model().SetSlotData("../towerbase", "{}");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Unknown slot name '../towerbase'"), 1);
}

// The documents of tricky values, byte for byte as the game has always written them (tests/golden/slots/):
// saved files, their backups and the back-end's copies must not change when the writer does.
TEST_F(ProgressSlotsTest, TrickyValuesOfEverySlotKindAreWrittenToTheByteInBothLayouts) {
  auto s = TrickyState();
  // The expected files are found from the asset source root: its parent folder holds
  // tests/golden/slots.
  const auto folder =
      std::filesystem::path(engine::Assets::SourceRoot()).parent_path() / "tests" / "golden" / "slots";
  for (const char* name : {"global", "quests", "towerbase"})
    for (bool compact : {true, false}) {
      const std::string file = std::string(name) + (compact ? ".compact" : ".pretty") + ".json";
      const auto expected = engine::Files::ReadAllText((folder / file).string());
      // Stops here if the file is missing, because the comparison below dereferences the result.
      ASSERT_TRUE(expected) << file;
      const std::string written = s->TryGetSlot(name)->ToString(compact);
      EXPECT_EQ(written, *expected) << file;
      // And the document reads back to the same bytes.
      Progress::State read(Progress::StateSource::Remote, 0, {{name, written}});
      EXPECT_EQ(read.TryGetSlot(name)->ToString(compact), written) << file;
    }
}

}  // namespace
