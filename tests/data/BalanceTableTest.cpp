/*
 * Feeds the balance a tab-separated table over a loopback HTTP server and checks which values it
 * takes, which it keeps from the built-in asset and what it logs. The fixture writes a small
 * catalogue and a built-in balance, and Fetch points the balance at the server, creates it and
 * pumps until it is ready. The server's answer has to be arranged before Fetch, since the first
 * request for the balance instance starts the load. The later tests compare the shipped table with
 * the shipped asset as text, and probe falling curves at their last step or level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/Balance.h"
#include "data/Buildings.h"
#include "data/Elements.h"
#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "server/ServerApp.h"
#include "server/TablesEndpoint.h"
#include "tests/data/TableServer.h"
#include "tests/support/World.h"

using Data::Balance;

namespace {

// The catalogue the table is checked against: towerbase has 12 Stone and 8 Wood steps, granary 5 Wood.
class BalanceTableTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteCatalogue();
  }
  // The hold is lifted first, so that HTTP does not shut down while the server still sits on an
  // answer, and the world goes last.
  void TearDown() override {
    server.Hold(false);
    engine::Http::Shutdown();
    WorldTest::TearDown();
  }
  // The three elements and two buildings are chosen for the mismatches: Glass is an element that
  // no building lists, and Marble, which the table names, is not an element at all. The timeout of
  // 1 lets a held answer fail within the wait of 5 in Fetch.
  void WriteCatalogue() {
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    for (const char* e : {"Stone", "Wood", "Glass"})
      WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12},
                                          {"element": "Data/Elements/Wood", "stepsCount": 8}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5}]}]})");
    // Built in: one building, "builtin", and values the table tests tell apart from the fetched ones.
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "fetchBehaviour": 2, "timeout": 1,
      "moneySoftInitial": 1000, "moneyHardInitial": 10, "moneyHardMultiplyIncomeBonus": 7, "bankRate": 0.5,
      "complexityRate": {"Base": 1, "Rate": 1.1, "Delta": 0.5},
      "buildingProgressThresholds": [0.3, 0.6], "buildingIncomeRates": [1, 2],
      "buildings": [{"name": "builtin", "specialDecorHardPrice": 99,
                     "elements": [{"element": "Data/Elements/Stone",
                                   "price": {"Base": 3, "Rate": 1, "Delta": 0}}]}]})");
  }
  // Fetches the table through the loopback server and waits for readiness.
  Balance& Fetch() {
    // The URL must be in the settings before the instance is first asked for. Without one the
    // balance settles on its built-in values at once and logs that the URL is empty.
    engine::Settings::Set("BalanceTableUrl", server.Url());
    Balance* balance = Balance::Instance();
    EXPECT_NE(balance, nullptr);
    // Readiness comes after a failed request too, so the tests tell success from failure by the
    // log and the values, not by this wait.
    EXPECT_TRUE(PumpUntil([&] { return Common::InitFramework::IsInitialized(balance); }, 5, 0.f));
    return *balance;
  }
  Data::Element* Element(const char* name) { return Data::Elements::Instance()->Find(name); }

  mvtest::TableServer server;
};

// Row numbers (1-based) matter for the messages; they are noted on the right.
constexpr const char* kTable =
    "key\tB\tC\tD\tE\tF\tG\tH\tI\tJ\tK\tL\n"                // 1
    "what\tbase\trate\tdelta\tvalue\n"                      // 2
    "moneySoftInitial\t2,500\n"                             // 3
    "moneyHardInitial\tabc\n"                               // 4
    "moneyHardMultiplyIncomeBonus\t-5\n"                    // 5
    "bankRate\t0.7\t\t\t0.25\n"                             // 6
    "complexityRate\t1\t1.2\tNaN\n"                         // 7
    "moneyHardNextBuilding\t1e2\t1.25\t10\n"                // 8
    "bankTime\t\t\t\t60\t1\t30\t5\t2\t0\t4\n"               // 9
    "buildingIncomeRates\t1\t2\t\t9\n"                      // 10
    "buildingProgressThresholds\t0.5\tx\n"                  // 11
    "mystery\t1\n"                                          // 12
    "\n"                                                    // 13
    "building\ttowerbase\n"                                 // 14
    "moneySoftIncrement\t\t\t\t1\t1\t1.4\t10\t1.5\t0\t5\n"  // 15
    "specialDecorHardPrice\t12.5\n"                         // 16
    "startBonusElementsCount\t\t\t\t\t\t\t\t\t\t\t50\n"     // 17
    "Stone\t10\t1\t2\t3\t\t\t\t\t\t\t12\n"                  // 18
    "Wood\t5\t1\t0\t1\t\t\t\t\t\t\t9\n"                     // 19
    "Glass\t1\t1\t0\t1\t\t\t\t\t\t\t5\n"                    // 20
    "Marble\t1\t1\t1\t1\n"                                  // 21
    "  \n"                                                  // 22: a blank A cell ends the block
    "afterBlock\t1\n"                                       // 23
    "building\tgranary\n"                                   // 24
    "Wood\t2\t1\t0\t-1\t\t\t\t\t\t\t5";                     // 25: the table ends the block

}  // namespace

// One table carries a fault of each kind, and the messages give the place twice: as a sheet cell
// and as zero-based row and column, so B4 is (3,1). A bad cell spoils only its own value, and the
// fetch as a whole still counts as successful.
TEST_F(BalanceTableTest, ColumnsBlocksAndEveryWarning) {
  server.Answer(kTable);
  Balance& balance = Fetch();
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Balance fetched: True"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Data.Balance is initialized"), 1);

  EXPECT_DOUBLE_EQ(balance.MoneySoftInitial(), 2500);
  EXPECT_DOUBLE_EQ(balance.BankRate(), 0.25);  // column E, not B
  EXPECT_DOUBLE_EQ(balance.MoneyHardNextBuilding().Base, 100);
  // The bankTime row has three parts: E to G are the value's base, rate and delta (60, 1, 30), H
  // to J the upgrade price's (5, 2, 0), and K is the number of upgrades, 4.
  EXPECT_DOUBLE_EQ(balance.BankTime().UpgradePrice().Rate, 2);
  EXPECT_EQ(balance.BankTime().UpgradesCount(), 4);
  EXPECT_EQ(balance.BuildingIncomeRates(), (std::vector<float>{1, 2}));  // up to the first blank cell
  // Cells that do not parse keep the values they had: text, a negative price, NaN, a bad list.
  EXPECT_DOUBLE_EQ(balance.MoneyHardInitial(), 10);
  EXPECT_DOUBLE_EQ(balance.MoneyHardMultiplyIncomeBonus(), 7);
  // Each cell of a progression stands alone: the rate of 1.2 is taken though the delta beside it
  // is NaN and stays at the built-in 0.5. A list is different: one bad cell refuses it whole, so
  // the good 0.5 in row 11 is dropped as well.
  EXPECT_DOUBLE_EQ(balance.ComplexityRate().Rate, 1.2);
  EXPECT_DOUBLE_EQ(balance.ComplexityRate().Delta, 0.5);
  EXPECT_EQ(balance.BuildingProgressThresholds(), (std::vector<float>{0.3f, 0.6f}));
  for (const char* error : {"When parsing Double at B4 (3,1): 'abc' is not a number",
                            "When parsing Double at B5 (4,1): '-5' is negative",
                            "When parsing Double at D7 (6,3): 'NaN' is not a number",
                            "When parsing Single[] at *11 (10,*): 'x' is not a number",
                            "When parsing Double at E25 (24,4): '-1' is negative"})
    EXPECT_EQ(LogCount(engine::LogLevel::Error, error), 1) << error;
  // The total shows that there are no errors beyond the five listed. The message about Marble
  // starts with the same words but is a warning, so it is not counted here.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "When parsing"), 5);

  // The fetched buildings replace the built-in one.
  ASSERT_EQ(balance.Buildings().size(), 2u);
  // Looking up a name the table does not list gives the shared placeholder, so the same address
  // proves that the built-in building is gone.
  EXPECT_EQ(&balance["builtin"], &Balance::BuildingBalance::Mock());
  const Balance::BuildingBalance& tower = balance["towerbase"];
  EXPECT_EQ(tower.SpecialDecorHardPrice(), 12);    // 12.5 rounds to even
  EXPECT_EQ(tower.StartBonusElementsCount(), 50);  // column L
  EXPECT_EQ(tower.MoneySoftIncrement().UpgradesCount(), 5);
  ASSERT_EQ(tower.Elements().size(), 3u);  // Marble is skipped
  // Prices and profits are scaled by the order of the owned buildings, so this has to run before
  // they are read. Towerbase comes first and is unscaled: the Stone price at step 3 is 10 + 2 x 3
  // = 16.
  balance.UpdateMultipliers({"towerbase", "granary"});
  EXPECT_DOUBLE_EQ(tower[Element("Stone")].GetPrice(3), 16);
  EXPECT_DOUBLE_EQ(tower[Element("Stone")].Profit(), 3);
  // The last value is the one at level 5: 1 + 1.4 x 5 = 8. It is also the factor by which
  // granary's prices grow below.
  EXPECT_DOUBLE_EQ(tower.MoneySoftIncrement().GetValueLast(), 8);
  EXPECT_DOUBLE_EQ(tower.MoneySoftIncrement().GetUpgradePrice(1), 15);
  // Granary is second: its base price of 2 is multiplied by the 8 that towerbase's tap income
  // reached and by the complexity rate at 1, which is 1.2 + 0.5 = 1.7.
  EXPECT_DOUBLE_EQ(balance["granary"][Element("Wood")].GetPrice(0),
                   2 * 8 * 1.7);  // complexityRate.At(1) with the kept Delta 0.5

  for (const char* warning :
       {"Unknown token 'mystery' at A12 (11,0)", "Balance of towerbase/Wood count: 9 (should be 8)",
        "Balance of towerbase/Glass exists but should not",
        "When parsing Element at *21 (20,*): Unknown element: Marble",
        "Unknown token 'afterBlock' at A23 (22,0)"})
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, warning), 1) << warning;
  // Column L of an element row is its step count, checked against the catalogue. Stone has 12 and
  // granary's Wood 5 in both, so neither is reported. Towerbase's Wood, 9 against 8, is reported
  // above, yet the row is kept.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Balance of towerbase/Stone"), 0);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "granary/Wood"), 0);
}

// Two ways of failing and two answers that arrive but hold no building. The latter count as
// fetched, so the log line about the kept buildings is what tells them from a good table. The 404
// carries the full table as its body, to show that a body with an error status is not used.
TEST_F(BalanceTableTest, FailedOrEmptyAnswersKeepTheBuiltInValues) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* fetched;
    const char* log;
  };
  const Case cases[] = {
      {"404", [&] { server.Answer(kTable, 404); }, "Balance fetched: False",
       "Balance: Request data error: HTTP/1.1 404"},
      {"time-out", [&] { server.Hold(true); }, "Balance fetched: False", "Balance: Request data error: "},
      {"headers only", [&] { server.Answer("key\tB\nwhat\tbase\n"); }, "Balance fetched: True",
       "Balance: the table lists no building; the built-in buildings are kept"},
      {"an error page", [&] { server.Answer("<html>\n<body>\nNo service\n</body>\n</html>\n"); },
       "Balance fetched: True", "Balance: the table lists no building; the built-in buildings are kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is set up afresh for each case so that the balance loads again, and the captured
    // log is cleared because the counts of 1 below are per case.
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::Log::ClearCaptured();
    c.arrange();
    Balance& balance = Fetch();
    // Lifted once the request has timed out, or the cases after it would be held too.
    server.Hold(false);
    EXPECT_EQ(LogCount(engine::LogLevel::Info, c.fetched), 1);
    EXPECT_EQ(LogCount(c.log), 1);
    ASSERT_EQ(balance.Buildings().size(), 1u);
    EXPECT_EQ(balance["builtin"].SpecialDecorHardPrice(), 99);
    EXPECT_DOUBLE_EQ(balance.MoneySoftInitial(), 1000);
    EXPECT_DOUBLE_EQ(balance.ComplexityRate().Rate, 1.1);
  }
}

namespace {

// Writes asset references as their resource paths, so two assets compare by content.
class PathRefs : public engine::RefCodec {
 public:
  // A null reference becomes a JSON null, so a lost reference shows up as a difference in the
  // text.
  engine::JsonValue WriteRef(const engine::Object* target, engine::JsonAllocator& a) override {
    return target ? engine::Json::String(target->resourcePath(), a) : engine::JsonValue();
  }
  // Only writing is needed here, so reading gives back null for any reference.
  void ReadRef(const engine::JsonValue&, const engine::TypeInfo&,
               std::function<void(engine::Object*)> assign) override {
    assign(nullptr);
  }
};

// Writes the balance's fields as JSON text, so two balances can be compared even when the engine
// was set up again in between. The data URL is dropped, as it says where the table is, not what it
// holds.
std::string Values(Balance& balance) {
  engine::JsonDocument doc;
  PathRefs refs;
  engine::FieldVisitor v(engine::FieldVisitor::Mode::Write, doc, doc.GetAllocator(), &refs);
  balance.Fields(v);
  doc.RemoveMember("dataURL");
  return engine::Json::Write(doc);
}

}  // namespace

// Loads the shipped balance twice, first without a URL and then from the tables endpoint, and
// expects the same text from both. An edit to the asset or to the table alone therefore fails
// here.
TEST_F(BalanceTableTest, TheShippedTableEqualsTheBuiltInValuesAndTheCatalogue) {
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  Balance* builtIn = Balance::Instance();
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Balance: Data URL is empty"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Balance fetched: False"), 1);
  // Taken as text now, because the engine is initialised again below and the first instance is not
  // used after that.
  const std::string expected = Values(*builtIn);
  ASSERT_GT(builtIn->Buildings().size(), 0u);
  // A building of the catalogue without a balance would quietly get the placeholder, so the
  // addresses are compared for each one.
  for (const auto* info : Data::Buildings::Instance()->All())
    EXPECT_NE(&(*builtIn)[info->Name()], &Balance::BuildingBalance::Mock()) << info->Name();

  // The same content served by the stand-in server's tables endpoint.
  mirthvale::server::Server tables;
  mirthvale::server::TablesEndpoint::Register(tables);
  ASSERT_GT(tables.Start(), 0);
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  engine::Log::ClearCaptured();
  // The asset root and the URL are set again for the new engine, before the balance is first asked
  // for.
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  engine::Settings::Set("BalanceTableUrl", tables.Url("/tables/Balance.tsv"));
  Balance* fetched = Balance::Instance();
  ASSERT_TRUE(PumpUntil([&] { return Common::InitFramework::IsInitialized(fetched); }, 5, 0.f));
  EXPECT_EQ(LogCount(engine::LogLevel::Info, "Balance fetched: True"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Balance"), 0);  // step counts are the catalogue's
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "When parsing"), 0);
  EXPECT_EQ(Values(*fetched), expected);
}

// A curve may fall (a negative Delta) as long as what it computes stays a price: one that would turn
// negative within its steps or levels is refused whole and the built-in curve stays.
TEST_F(BalanceTableTest, AFallingCurveIsValidUntilItWouldComputeANegativePrice) {
  // Each curve but moneyHardNextBuilding stays at zero or above over its own range; that one has
  // no step count to bound it, so its fall below zero at i = 11 refuses it.
  server.Answer(
      "key\tB\tC\tD\tE\tF\tG\tH\tI\tJ\tK\tL\n"
      "what\n"
      "complexityRate\t1\t1.1\t-0.05\n"            // 3: 1.1^i - 0.05 i stays above zero
      "moneyHardNextBuilding\t10\t1\t-1\n"         // 4: 10 - i is negative from i = 11
      "bankTime\t\t\t\t60\t1\t-10\t5\t1\t-1\t5\n"  // 6: value 60 - 10 i to level 5 is 10
      "\n"
      "building\ttowerbase\n"
      "moneySoftIncrement\t\t\t\t1\t1\t-0.25\t10\t1\t0\t4\n"  // 9: 1 - 0.25 x 4 = 0 at the last level
      "Stone\t12\t1\t-1\t3\t\t\t\t\t\t\t12\n"                 // 10: 12 - 11 = 1 at the last step
      "Wood\t7\t1\t-1\t1\t\t\t\t\t\t\t8\n");  // 11: 7 - 7 = 0 is the 8th step, 7 - 8 < 0 never
  Balance& balance = Fetch();
  EXPECT_DOUBLE_EQ(balance.ComplexityRate().Delta, -0.05);
  // A value is used up to and including the last level: 60 - 10 x 5 = 10.
  EXPECT_DOUBLE_EQ(balance.BankTime().Value().Delta, -10);
  EXPECT_DOUBLE_EQ(balance.BankTime().UpgradePrice().Delta, -1);
  EXPECT_DOUBLE_EQ(balance.MoneyHardNextBuilding().Base, Balance::Progression{}.Base);  // the built-in one
  // The curve is written as base x rate + delta, hence 10x1+-1.
  EXPECT_EQ(
      LogCount(engine::LogLevel::Error, "When parsing Progression at B4 (3,1): the curve 10x1+-1 gives"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "When parsing"), 1);
  const Balance::BuildingBalance& tower = balance["towerbase"];
  EXPECT_DOUBLE_EQ(tower.MoneySoftIncrement().Value().Delta, -0.25);
  EXPECT_DOUBLE_EQ(tower[Element("Stone")].Price().Delta, -1);
  // Steps count from 0, so the eighth is 7 - 7 = 0, which is still a valid price. Checking one
  // step further would give -1 and wrongly refuse the curve.
  EXPECT_DOUBLE_EQ(tower[Element("Wood")].Price().Delta, -1);
}
