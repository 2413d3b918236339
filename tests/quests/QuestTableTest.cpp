/*
 * Checks how quest rows are read, from single cells up to a whole table fetched over HTTP. The
 * parser tests hand lists of cells to QuestDescriptor::TryParse. The table tests set up routes on
 * a loopback server, start it, load the asset with the server's address, call Init and pump until
 * the table is ready. A successful fetch replaces the built-in rows and a failed one leaves them
 * in place; rows that do not parse are logged with their position and left out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "foundation/NumberFormat.h"
#include "quests/PredefinedQuests.h"
#include "quests/QuestDescriptor.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/World.h"

using Quests::PredefinedQuests;
using Quests::QuestDescriptor;

namespace {

class QuestTableTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The asset names its type, so the type has to be registered before the asset is loaded.
    engine::RegisterType<PredefinedQuests>();
  }
  void TearDown() override {
    // Requests are ended first, so that none is still running when the server stops and the world
    // is torn down.
    engine::Http::Shutdown();
    server.Stop();
    WorldTest::TearDown();
  }
  // The table asset with two built-in rows, fetching from `url` on Init when one is given.
  PredefinedQuests* Load(const std::string& url) {
    WriteAsset("Resources/Data/PredefinedQuests.json",
               R"({"type": "Quests.PredefinedQuests", "name": "PredefinedQuests", "timeout": 2,
                   "fetchBehaviour": 2, "dataUrl": ")" +
                   url + R"(",
                   "descriptors": [{"id": "built-a", "entity": "BuildingStepsCount", "targetValue": 10},
                                   {"id": "built-b", "buildingIndex": 1, "rewardId": "IncomeRate"}]})");
    return engine::Resources::Load<PredefinedQuests>("Data/PredefinedQuests");
  }
  // Keeps the order of the table and any repeated ids, so comparisons cover both.
  std::vector<std::string> Ids(const PredefinedQuests& table) {
    std::vector<std::string> ids;
    for (const auto& d : table) ids.push_back(d.id);
    return ids;
  }

  mvtest::LoopbackServer server;
};

TEST_F(QuestTableTest, RowsParseCellByCell) {
  struct Case {
    // In order: id, building index, entity, sub entity, target, absolute flag, reward. The last is
    // read as an amount or, as in q2, as the name of a boost.
    std::vector<std::string> cells;
    bool good;
    int buildingIndex;
    double target;
    bool absolute;
    int rewardAmount;
    std::string rewardId;
  };
  // Cells are read leniently in some ways: spaces around the index are dropped, "1,000" is 1000,
  // "(2)" is -2, "1e3" is 1000, the flag may be in any mix of cases, and a cell after the seventh
  // is ignored.
  const Case cases[] = {
      {{"q1", " 2 ", "BuildingStepsCount", "", "0.5", "TRUE", "25"}, true, 2, 0.5, true, 25, ""},
      {{"q2", "-1", "BoostUseCount", "IncomeRate", "1,000", "false", "IncomeRate"},
       true,
       -1,
       1000,
       false,
       0,
       "IncomeRate"},
      {{"q3", "0", "Level", "", "(2)", "False", ""}, true, 0, -2, false, 0, ""},
      {{"q4", "0", "Level"}, true, 0, 0, false, 0, ""},  // missing cells keep their defaults
      {{"q5", "0", "Level", "", "1e3", "tRuE", "7", "ignored"}, true, 0, 1000, true, 7, ""},
      {{"q6", "1.5", "Level"}, false, 0, 0, false, 0, ""},              // index is a plain integer
      {{"q7", "0", "Level", "", "half"}, false, 0, 0, false, 0, ""},    // target of letters
      {{"q8", "0", "Level", "", "1", "1"}, false, 0, 1, false, 0, ""},  // 1 is not a boolean
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells[0]);
    QuestDescriptor d;
    EXPECT_EQ(QuestDescriptor::TryParse(c.cells, d), c.good);
    // The fields of a row that failed to parse are not compared, whatever the case lists for them.
    if (!c.good) continue;
    EXPECT_EQ(d.id, c.cells[0]);
    EXPECT_EQ(d.buildingIndex, c.buildingIndex);
    EXPECT_DOUBLE_EQ(d.targetValue, c.target);
    EXPECT_EQ(d.isTargetValueAbsolute, c.absolute);
    EXPECT_EQ(d.rewardAmount, c.rewardAmount);
    EXPECT_EQ(d.rewardId, c.rewardId);
  }
}

TEST_F(QuestTableTest, RewardsThatCannotBePaidAndTargetsThatAreNotFiniteSpoilTheRow) {
  struct Case {
    std::string target;
    std::string reward;
  };
  // Each pair spoils one cell and keeps a valid 5 in the other. 100001 is one above the largest
  // amount, 2.5 is not a whole number, and 1e400 is too large for a double.
  const Case bad[] = {
      {"5", "-25"},      {"5", "(25)"},      {"5", "25-"},   {"5", "100001"}, {"5", "2.5"},
      {"5", "Infinity"}, {"5", "-Infinity"}, {"5", "NaN"},   {"5", "1e400"},  {"Infinity", "5"},
      {"NaN", "5"},      {"-Infinity", "5"}, {"1e400", "5"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.target + " / " + c.reward);
    QuestDescriptor d;
    EXPECT_FALSE(QuestDescriptor::TryParse({"q", "0", "PlayerLevel", "", c.target, "false", c.reward}, d));
  }
  // The largest amount still pays; a name is a boost's, whatever it holds besides letters.
  QuestDescriptor d;
  ASSERT_TRUE(QuestDescriptor::TryParse({"q", "0", "PlayerLevel", "", "5", "false", "100000"}, d));
  EXPECT_EQ(d.rewardAmount, QuestDescriptor::RewardAmountMax);
  ASSERT_TRUE(QuestDescriptor::TryParse({"q", "0", "PlayerLevel", "", "5", "false", "IncomeRateDouble"}, d));
  EXPECT_EQ(d.rewardId, "IncomeRateDouble");
}

TEST_F(QuestTableTest, APointDecimalTargetReadsTheSameInACommaDecimalCulture) {
  engine::Settings::Set("Culture", "Russian");
  // Makes the number format take up the culture just set. The check after it proves that the comma
  // is in force; without it the test could pass in a culture that uses the point.
  Common::NumberFormat::Refresh();
  ASSERT_EQ(Common::NumberFormat::Current().DecimalSeparator(), ",");
  QuestDescriptor d;
  ASSERT_TRUE(QuestDescriptor::TryParse({"q", "0", "BuildingCompleteProgress", "", "0.5", "true", "5"}, d));
  EXPECT_EQ(d.targetValue, 0.5);
  Common::NumberFormat::Refresh();
}

TEST_F(QuestTableTest, AFetchedRowWithAnUnpayableRewardIsLoggedAndTheRestLoads) {
  server.Get("/quests.csv", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "id,buildingIndex,entity,subEntity,targetValue,isTargetValueAbsolute,reward\n"
        "good,0,PlayerLevel,,2,true,5\n"
        "owed,0,PlayerLevel,,2,true,(25)\n"
        "endless,0,PlayerLevel,,Infinity,true,5\n"
        "rich,0,PlayerLevel,,2,true,99999999\n"
        "also,0,PlayerLevel,,3,true,IncomeRateDouble",
        "text/csv");
  });
  server.Start();
  auto* table = Load(server.Url("/quests.csv"));
  ASSERT_NE(table, nullptr);
  // Init only begins the fetch; the new rows are there once IsReady turns true.
  table->Init();
  ASSERT_TRUE(PumpUntil([&] { return table->IsReady(); }, 5, 0.f));
  EXPECT_EQ(Ids(*table), (std::vector<std::string>{"good", "also"}));
  for (const char* address : {"*3~(2,*)", "*4~(3,*)", "*5~(4,*)"})
    EXPECT_EQ(
        LogCount(engine::LogLevel::Error, std::string("PredefinedQuests: Table is wrong at ") + address), 1)
        << address;
}

TEST_F(QuestTableTest, TextFormNamesTheRewardOrItsAmount) {
  QuestDescriptor d;
  ASSERT_TRUE(QuestDescriptor::TryParse({"q", "3", "BoostUseCount", "Roulette", "2", "false", "40"}, d));
  EXPECT_EQ(d.ToString(), "#3/BoostUseCount/Roulette>2~40");
  // The amount of 40 is still set, but a reward id takes its place in the text.
  d.rewardId = "IncomeRate";
  EXPECT_EQ(d.ToString(), "#3/BoostUseCount/Roulette>2~IncomeRate");
}

TEST_F(QuestTableTest, AFetchedTableReplacesTheBuiltInRowsAndSkipsBadOnes) {
  // Besides a good row there are a repeated id, a letter where the index belongs, a row without an
  // id, and a final newline that yields one more, empty row.
  server.Get("/quests.csv", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "id,buildingIndex,entity,subEntity,targetValue,isTargetValueAbsolute,reward\n"
        "steps,0,BuildingStepsCount,,10,false,5\n"
        "twice,0,Level,,2,true,5\n"
        "bad,x,Level,,2,true,5\n"
        "twice,1,Level,,3,true,IncomeRate\n"
        ",1,Level\n",
        "text/csv");
  });
  server.Start();
  auto* table = Load(server.Url("/quests.csv"));
  ASSERT_NE(table, nullptr);
  // Until Init is called, the table holds the rows from the asset.
  EXPECT_EQ(Ids(*table), (std::vector<std::string>{"built-a", "built-b"}));
  table->Init();
  ASSERT_TRUE(PumpUntil([&] { return table->IsReady(); }, 5, 0.f));

  // Both rows of a shared id stay in the list; the index answers with the later one. The row without an
  // id and the empty last line are kept too: the quest engine passes over rows without an id.
  EXPECT_EQ(Ids(*table), (std::vector<std::string>{"steps", "twice", "twice", "", ""}));
  QuestDescriptor d;
  ASSERT_TRUE(table->TryGet("twice", d));
  EXPECT_EQ(d.buildingIndex, 1);
  EXPECT_EQ(d.rewardId, "IncomeRate");
  EXPECT_FALSE(table->TryGet("bad", d));
  // The lookup by id was replaced along with the list, so a built-in id is no longer found.
  EXPECT_FALSE(table->TryGet("built-a", d));
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "PredefinedQuests: Table is wrong at *4~(3,*)"), 1);
  EXPECT_GE(LogCount(engine::LogLevel::Error, "QuestDescriptor.Id generation is not implemented"), 1);
}

TEST_F(QuestTableTest, AHeaderOnlyTableEmptiesTheListAndAFailedFetchKeepsTheBuiltInRows) {
  server.Get("/header.tsv", [](const httplib::Request&, httplib::Response& res) {
    // There is no newline after the header. With one, the empty last line would be kept as a row,
    // as in the test above, and the count would not be 0.
    res.set_content("id\tbuildingIndex\tentity", "text/tab-separated-values");
  });
  server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();

  auto* failed = Load(server.Url("/missing"));
  ASSERT_NE(failed, nullptr);
  failed->Init();
  ASSERT_TRUE(PumpUntil([&] { return failed->IsReady(); }, 5, 0.f));
  EXPECT_EQ(Ids(*failed), (std::vector<std::string>{"built-a", "built-b"}));
  QuestDescriptor d;
  EXPECT_TRUE(failed->TryGet("built-b", d));
  EXPECT_EQ(d.rewardId, "IncomeRate");

  // Both tables use the same asset path, so the engine is set up anew between them, and the type
  // is registered again as in SetUp. The first table is not used past this point.
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  engine::RegisterType<PredefinedQuests>();
  auto* header = Load(server.Url("/header.tsv"));
  ASSERT_NE(header, nullptr);
  header->Init();
  ASSERT_TRUE(PumpUntil([&] { return header->IsReady(); }, 5, 0.f));
  EXPECT_EQ(header->Count(), 0);
  EXPECT_FALSE(header->TryGet("built-a", d));
}

TEST_F(QuestTableTest, TheAddressSettingWinsOverTheAssets) {
  setenv("MIRTHVALE_PREDEFINED_QUESTS_TABLE_URL", "http://127.0.0.1:1/q.csv", 1);
  // Init is not called, so neither address is contacted.
  auto* table = Load("http://example.invalid/q.csv");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->DataURL(), "http://127.0.0.1:1/q.csv");
  unsetenv("MIRTHVALE_PREDEFINED_QUESTS_TABLE_URL");
  // The same table now gives the asset's own address: the variable is looked up whenever DataURL
  // is called, not stored at loading.
  EXPECT_EQ(table->DataURL(), "http://example.invalid/q.csv");
}

}  // namespace
