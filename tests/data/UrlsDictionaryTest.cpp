/*
 * Runs the links dictionary against a loopback table server and checks the table parser by itself.
 * Each dictionary test scripts the server's answer, writes the asset and only then asks for the
 * instance, because in mode 2 enabling the asset already starts the fetch. Frames of zero length
 * are then pumped until the dictionary is ready, and the recorded reports tell a fetched table
 * (true) from a fall back to the built-in links (false).
 */
#include <gtest/gtest.h>

#include "data/UrlsDictionary.h"
#include "engine/core/Resources.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "server/ServerApp.h"
#include "server/TablesEndpoint.h"
#include "tests/data/TableServer.h"
#include "tests/support/World.h"

using namespace Common;

namespace {

class UrlsDictionaryTest : public mvtest::WorldTest {
 protected:
  // The hold is lifted first, or a handler still waiting would sleep on for up to 5 s (500 naps of
  // 10 ms).
  void TearDown() override {
    server.Hold(false);
    engine::Http::Shutdown();
    WorldTest::TearDown();
  }
  // The asset with two built-in links; `mode` 2 fetches on enable.
  void Asset(int mode, const std::string& url = "", int timeout = 5) {
    // The address is pasted into the JSON unescaped, so it must not contain a quote or a
    // backslash.
    WriteAsset("Resources/Common/UrlsDictionary.json",
               R"({"type": "Common.UrlsDictionary", "dataURL": ")" + url + R"(", "timeout": )" +
                   std::to_string(timeout) + R"(, "fetchBehaviour": )" + std::to_string(mode) +
                   R"(, "urls": [{"Name": "Chat", "URL": "https://chat.example/built-in"},
                                 {"Name": "Privacy", "URL": "https://example.com/privacy"}]})");
  }
  // Loads the asset and records its readiness reports.
  UrlsDictionary* Load() {
    UrlsDictionary* links = UrlsDictionary::Instance();
    // The listener joins after Instance() has returned, so a report made during the first enable
    // is missed. A second Load() on the same instance would record each report twice.
    if (links) links->OnDataReady.AddListener([this](bool fetched) { ready.push_back(fetched); });
    return links;
  }
  // Waits at most 5 s, so a client time-out under test has to be shorter. The pointer must not be
  // null.
  bool AwaitReady(UrlsDictionary* links) {
    return PumpUntil([&] { return links->IsReady(); }, 5, 0.f);
  }

  mvtest::TableServer server;
  std::vector<bool> ready;
};

}  // namespace

TEST_F(UrlsDictionaryTest, ManualKeepsTheBuiltInLinksAndIsReadyAtOnce) {
  // The asset names a working address, so the zero requests at the end show that mode 0 does not
  // ask, not that it had nowhere to ask.
  Asset(0, server.Url());
  auto* links = UrlsDictionary::Instance();
  ASSERT_NE(links, nullptr);
  EXPECT_TRUE(links->IsReady());
  EXPECT_EQ(LogCount("UrlsDictionary: No auto-fetching"), 1);
  EXPECT_EQ(links->Count(), 2);
  EXPECT_EQ((*links)["Chat"], "https://chat.example/built-in");
  EXPECT_EQ((*links)["Nothing"], "");
  std::string address;
  EXPECT_FALSE(links->TryGetValue("Nothing", address));
  EXPECT_TRUE(links->TryGetValue("Privacy", address));
  EXPECT_EQ(address, "https://example.com/privacy");
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(UrlsDictionaryTest, AFetchedTableReplacesTheBuiltInLinks) {
  // The header is row 1. Chat is trimmed, row 4 has no name, row 5 a blank address, row 6 no
  // second cell, and row 7 repeats Shop. The line break at the very end leaves an empty row 8,
  // which is warned about too.
  server.Answer(
      "name\turl\r\n"
      "  Chat \t https://chat.example/new  \r\n"
      "Shop\thttps://shop.example/a\r\n"
      "\thttps://nameless.example\r\n"
      "NoAddress\t   \r\n"
      "NoCell\r\n"
      "Shop\thttps://shop.example/b\r\n");
  Asset(2, server.Url());
  auto* links = Load();
  ASSERT_TRUE(AwaitReady(links));
  EXPECT_EQ(ready, (std::vector<bool>{true}));
  // A repeated name keeps one entry and takes the later address: Shop ends with /b.
  EXPECT_EQ(links->Keys(), (std::vector<std::string>{"Chat", "Shop"}));
  EXPECT_EQ(links->Values(),
            (std::vector<std::string>{"https://chat.example/new", "https://shop.example/b"}));
  EXPECT_FALSE(links->ContainsKey("Privacy"));
  // A warning gives the cell twice, as a sheet label counted from 1 and as row and column counted
  // from 0: A4 is (3,0).
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[UrlsDictionary] Empty token '' at A4 (3,0)"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[UrlsDictionary] Empty value '' at B5 (4,1)"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[UrlsDictionary] Empty value '' at B6 (5,1)"), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "[UrlsDictionary] Empty token '' at A8 (7,0)"), 1);
  for (const char* line : {"UrlsDictionary: Auto-fetching", "UrlsDictionary: Requesting data...",
                           "UrlsDictionary: Response accepted", "UrlsDictionary: Data is ready"})
    EXPECT_EQ(LogCount(engine::LogLevel::Info, line), 1) << line;

  // Disabled and enabled again: a second fetch and a second report.
  server.Answer("name\turl\nChat\thttps://chat.example/third\n");
  // Disabling drops readiness but keeps the listener, so the next fetch adds a second report. The
  // new answer is set beforehand because OnEnable() asks at once.
  links->OnDisable();
  EXPECT_FALSE(links->IsReady());
  links->OnEnable();
  ASSERT_TRUE(AwaitReady(links));
  EXPECT_EQ(ready, (std::vector<bool>{true, true}));
  EXPECT_EQ((*links)["Chat"], "https://chat.example/third");
  EXPECT_EQ(server.Requests(), 2);
}

// A table without links still counts as fetched: the report is true and the built-in links are
// gone, unlike after a failed fetch.
TEST_F(UrlsDictionaryTest, AHeaderOnlyTableLeavesNoLinks) {
  server.Answer("name\turl");
  Asset(2, server.Url());
  auto* links = Load();
  ASSERT_TRUE(AwaitReady(links));
  EXPECT_EQ(ready, (std::vector<bool>{true}));
  EXPECT_EQ(links->Count(), 0);
  EXPECT_EQ((*links)["Chat"], "");
}

TEST_F(UrlsDictionaryTest, FailedFetchesKeepTheBuiltInLinks) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* warning;
    int warnings;
  };
  // The last number is how often the warning must appear. The blank address fails within the
  // enable itself, and that case enables twice, hence 2. It also shows that a blank setting
  // overrides the usable address in the asset.
  const Case cases[] = {
      {"404", [&] { server.Answer("name\turl\nChat\thttps://not.found\n", 404); },
       "UrlsDictionary: Request data error: HTTP/1.1 404", 1},
      {"time-out", [&] { server.Hold(true); }, "UrlsDictionary: Request data error: ", 1},
      {"blank address", [&] { engine::Settings::Set("UrlsDictionaryTableUrl", "  "); },
       "UrlsDictionary: Data URL is empty", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a dictionary enabled anew under its own conditions, and a log holding only
    // its own warnings.
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::Log::ClearCaptured();
    ready.clear();
    c.arrange();
    // A time-out of 1 s ends well before the server gives up holding (about 5 s) and before
    // AwaitReady does.
    Asset(2, server.Url(), 1);
    auto* links = Load();
    if (links->IsReady()) {
      // Ready inside its first enable, before anyone could listen: listen to the next one.
      links->OnDisable();
      links->OnEnable();
    }
    ASSERT_TRUE(AwaitReady(links));
    // Released only once the client has given up; sooner, the server would answer and the case
    // would no longer be a time-out.
    server.Hold(false);
    EXPECT_EQ(ready, (std::vector<bool>{false}));
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, c.warning), c.warnings);
    EXPECT_EQ(links->Count(), 2);
    EXPECT_EQ((*links)["Chat"], "https://chat.example/built-in");
  }
}

TEST_F(UrlsDictionaryTest, TheSettingNamesTheAddress) {
  server.Answer("name\turl\nChat\thttps://chat.example/from-setting\n");
  engine::Settings::Set("UrlsDictionaryTableUrl", server.Url());
  // Were this address used instead of the setting, the fetch would fail and Chat would keep its
  // built-in link.
  Asset(2, "http://127.0.0.1:1/never-asked");
  auto* links = Load();
  ASSERT_TRUE(AwaitReady(links));
  EXPECT_EQ((*links)["Chat"], "https://chat.example/from-setting");
}

TEST(RemoteTable, SplitsRowsAndReadsInvariantNumbers) {
  // Every carriage return at a line's end goes, but spaces in cells stay; trimming is left to the
  // dictionary. An empty line is a row with one empty cell, and so is what follows the last line
  // break, which makes four rows.
  auto rows = RemoteTable::Split("a\t b \tc\r\r\n\nlast\t\n");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (RemoteTable::Row{"a", " b ", "c"}));
  EXPECT_EQ(rows[1], (RemoteTable::Row{""}));
  EXPECT_EQ(rows[2], (RemoteTable::Row{"last", ""}));
  EXPECT_EQ(rows[3], (RemoteTable::Row{""}));

  // Columns count from 0 and run on from Z (25) to AA (26); -1 gives an asterisk.
  for (auto [column, name] : {std::pair{0, "A"}, {4, "E"}, {25, "Z"}, {26, "AA"}, {-1, "*"}})
    EXPECT_EQ(RemoteTable::ColumnName(column), name);

  struct Number {
    const char* text;
    bool ok;
    double value;
  };
  // Too small a number is accepted as 0 (1e-400), too large a one is refused (1e400). A comma
  // needs a digit before it, so ",5" fails. The value in a refused row is not compared.
  const Number numbers[] = {
      {"12.5", true, 12.5}, {" 1,000.25 ", true, 1000.25},
      {"-3", true, -3},     {"+4", true, 4},
      {"1e3", true, 1000},  {"2.5E-1", true, 0.25},
      {".5", true, 0.5},    {"1e-400", true, 0},
      {"12,5", true, 125},  // a comma groups digits, it is never a decimal point
      {"", false, 0},       {"abc", false, 0},
      {"1.2.3", false, 0},  {",5", false, 0},
      {"1e", false, 0},     {"Infinity", false, 0},
      {"NaN", false, 0},    {"inf", false, 0},
      {"1e400", false, 0},  {"5 5", false, 0},
  };
  for (const Number& n : numbers) {
    // No row expects -7, so an accepted number that was never stored would show.
    double value = -7;
    std::string error;
    EXPECT_EQ(RemoteTable::TryParseNumber(n.text, value, error), n.ok) << n.text;
    if (n.ok)
      EXPECT_DOUBLE_EQ(value, n.value) << n.text;
    else
      EXPECT_FALSE(error.empty()) << n.text;
  }
}

TEST_F(UrlsDictionaryTest, TheShippedLinksTableEqualsTheBuiltInLinks) {
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  auto* builtIn = UrlsDictionary::Instance();
  ASSERT_NE(builtIn, nullptr);
  // Copied by value, since the engine is started again before the comparison.
  const std::vector<UrlsDictionary::Entry> expected(builtIn->begin(), builtIn->end());
  EXPECT_GT(expected.size(), 0u);

  mirthvale::server::Server tables;
  mirthvale::server::TablesEndpoint::Register(tables);
  ASSERT_GT(tables.Start(), 0);
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  engine::Log::ClearCaptured();
  // The asset root is added again for the newly started engine, and the setting is made before
  // Load() triggers the fetch.
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  engine::Settings::Set("UrlsDictionaryTableUrl", tables.Url("/tables/Links.tsv"));
  auto* links = Load();
  ASSERT_TRUE(AwaitReady(links));
  // Without this check a failed fetch would pass as well, as the built-in links equal themselves.
  EXPECT_EQ(ready, (std::vector<bool>{true}));
  // Even a line break at the end of the served table would break this, by leaving an empty row
  // that is warned about.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "UrlsDictionary"), 0);
  // Compares the order of the links as well as their contents.
  EXPECT_EQ(std::vector<UrlsDictionary::Entry>(links->begin(), links->end()), expected);
}
