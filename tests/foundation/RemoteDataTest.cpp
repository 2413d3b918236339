/*
 * Drives data assets that fetch a table or text over HTTP from a loopback server, and checks what
 * they hand over, when they become ready and how often they ask. The fixture's Load writes the
 * asset's JSON, loads it and attaches a listener that fills `ready`; Init, or enabling in mode 4,
 * starts the fetch, and the tests pump the world until it ends. `requests` counts what reached the
 * handlers. The last tests need no world, as they call static helpers that name, split and parse
 * cells.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/io/Http.h"
#include "foundation/RemoteData.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/World.h"

using Common::Remote::RemoteData;
using Common::Remote::SimpleTSVRemoteData;

namespace {

// A table that keeps what it was handed, so the tests can tell a table from text and see built-in rows.
class RecordingTable : public RemoteData {
  MV_OBJECT(RecordingTable, RemoteData, "Tests.RecordingTable")
 public:
  Table rows{{"built", "in"}};
  std::vector<std::string> texts;
  int tables = 0;

 protected:
  void OnData(const std::string& text) override { texts.push_back(text); }
  void OnData(const Table& table) override {
    rows = table;
    ++tables;
  }
};

class RemoteDataTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterType<RecordingTable>();
    Serve("/csv", "text/csv", "a, b,c\r\n\"x\",y<br>\r\n");
    Serve("/tsv", "text/tab-separated-values", "  k\tv  \r\n\r\n\tlast");
    Serve("/csv-charset", "text/csv; charset=utf-8", "a,b\n");
    Serve("/json", "application/json", "{\"a\": 1}");
    server.Get("/bare", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      // An empty body set directly: the server then sends no Content-Type header at all.
      res.status = 200;
    });
    // The 404 carries a well-formed CSV body, so a fetch that looked at the content type and not
    // the status would take it for data.
    server.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.status = 404;
      res.set_content("k,v\n", "text/csv");
    });
    server.Start();
  }
  void TearDown() override {
    // Requests are shut down before the server they talk to, and the server stops before the
    // fixture goes away, because its handlers reach `requests` through `this`.
    engine::Http::Shutdown();
    server.Stop();
    WorldTest::TearDown();
  }
  // A new world for the next case of a table: no assets loaded, no routines, no log, no counts.
  void FreshWorld() {
    // The engine starts again on the same directories while the server and its handlers keep
    // running, so a case needs only its counters reset.
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::Log::ClearCaptured();
    ready.clear();
    requests = 0;
  }
  void Serve(const std::string& path, const std::string& type, const std::string& body) {
    server.Get(path, [this, type, body](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(body, type);
    });
  }

  // Loads the table asset "Tables/Quests" in `mode` with `url`, recording its readiness reports.
  template <class T = RecordingTable>
  T* Load(int mode, const std::string& url, const char* type = "Tests.RecordingTable") {
    // The path is the same for every case, so a loop must call FreshWorld before loading again; an
    // asset still loaded from here could keep the earlier settings.
    WriteAsset("Resources/Tables/Quests.json",
               std::string(R"({"type": ")") + type + R"(", "name": "QuestTable", "dataUrl": ")" + url +
                   R"(", "timeout": 2, "fetchBehaviour": )" + std::to_string(mode) + "}");
    T* table = engine::Resources::Load<T>("Tables/Quests");
    // The listener is attached after the load, yet it also catches mode 4, which begins fetching
    // during the load, because that report comes only once the world is pumped.
    if (table) table->OnDataReady.AddListener([this](bool fetched) { ready.push_back(fetched); });
    return table;
  }
  bool AwaitReady(RemoteData* table) {
    return PumpUntil([&] { return table->IsReady(); }, 5, 0.f);
  }
  bool AwaitRequests(int n) {
    return PumpUntil([&] { return requests.load() >= n; }, 5, 0.f);
  }

  mvtest::LoopbackServer server;
  // Atomic because the handlers raise it on the server's threads while the test reads it.
  std::atomic<int> requests{0};
  // One entry for each readiness report, so its size shows how often readiness was announced and
  // its values show the outcome.
  std::vector<bool> ready;
};

}  // namespace

TEST_F(RemoteDataTest, TheContentTypeChoosesTableOrText) {
  using Table = RemoteData::Table;
  struct Case {
    const char* path;
    Table rows;  // empty: handed over as text
    const char* text;
  };
  const Case cases[] = {
      // Carriage returns and outer spaces go, inner spaces, quotes and markup stay; a trailing line feed
      // leaves a last row of one empty cell.
      {"/csv", Table{{"a", " b", "c"}, {"\"x\"", "y<br>"}, {""}}, ""},
      {"/tsv", Table{{"k", "v"}, {""}, {"", "last"}}, ""},
      {"/csv-charset", Table{}, "a,b\n"},
      {"/json", Table{}, "{\"a\": 1}"},
      {"/bare", Table{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FreshWorld();
    // Mode 2 makes Init fetch. Among the other modes used here, 4 fetches on enable, and 0, 1, 3
    // and 7 make no request.
    auto* table = Load(2, server.Url(c.path));
    ASSERT_NE(table, nullptr);
    table->Init();
    ASSERT_TRUE(AwaitReady(table));
    EXPECT_EQ(ready, (std::vector<bool>{true}));
    // Only the exact types for CSV and TSV give a table; with a charset parameter added, the CSV
    // body arrives as text, unsplit.
    if (c.rows.empty()) {
      EXPECT_EQ(table->tables, 0);
      EXPECT_EQ(table->rows, (Table{{"built", "in"}}));
      EXPECT_EQ(table->texts, (std::vector<std::string>{c.text}));
    } else {
      EXPECT_EQ(table->tables, 1);
      EXPECT_EQ(table->rows, c.rows);
      EXPECT_TRUE(table->texts.empty());
    }
    for (const char* line : {"QuestTable: Auto-fetching", "QuestTable: Requesting data...",
                             "QuestTable: Response is accepted", "QuestTable: Data is ready"})
      EXPECT_EQ(LogCount(engine::LogLevel::Info, line), 1) << line;
    // A reply without a Content-Type header is still accepted and its empty body handed over as
    // text, but it logs one error.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "GetContentType is not available in"),
              std::string(c.path) == "/bare" ? 1 : 0);
  }
}

TEST_F(RemoteDataTest, FailedFetchesKeepTheBuiltInRowsAndReportFalse) {
  // A refused connection fails before any HTTP reply, so the expected warning names no status and
  // no handler runs.
  mvtest::RefusingPort refusing;
  struct Case {
    std::string url;
    const char* warning;
    int requests;
  };
  // Only /missing reaches a handler. A URL of nothing but blanks is treated like an empty one and
  // sends no request.
  const Case cases[] = {
      {server.Url("/missing"), "QuestTable: Request data error: HTTP/1.1 404", 1},
      {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/csv", "QuestTable: Request data error: ", 0},
      {" \\t ", "QuestTable: Data URL is empty", 0},  // a JSON tab
      {"", "QuestTable: Data URL is empty", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    FreshWorld();
    auto* table = Load(2, c.url);
    ASSERT_NE(table, nullptr);
    table->Init();
    ASSERT_TRUE(AwaitReady(table));
    EXPECT_EQ(ready, (std::vector<bool>{false}));
    EXPECT_EQ(LogCount(engine::LogLevel::Warning, c.warning), 1);
    EXPECT_EQ(LogCount("Data is ready"), 0);
    EXPECT_EQ(table->rows, (RemoteData::Table{{"built", "in"}}));
    EXPECT_TRUE(table->texts.empty());
    EXPECT_EQ(requests.load(), c.requests);
    // Not retried: a second Init on a ready asset does nothing.
    table->Init();
    // Runs a few frames so that a routine wrongly started by the second Init could act before the
    // requests are counted again.
    Frames(3);
    EXPECT_EQ(requests.load(), c.requests);
  }
}

TEST_F(RemoteDataTest, ModesWithoutAutoFetchAreReadyOnInitWithoutARequest) {
  for (int mode : {0, 1, 3, 7}) {
    SCOPED_TRACE(mode);
    FreshWorld();
    auto* table = Load(mode, server.Url("/csv"));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsReady());  // loading alone makes nothing ready outside OnActivate
    table->Init();
    // With no fetch to wait for, readiness comes within Init itself, before any frame runs, and is
    // reported as true.
    EXPECT_TRUE(table->IsReady());
    EXPECT_EQ(ready, (std::vector<bool>{true}));
    EXPECT_EQ(LogCount(engine::LogLevel::Info, "QuestTable: Initializing with no auto-fetching"), 1);
    Frames(3);
    EXPECT_EQ(requests.load(), 0);
    EXPECT_EQ(table->tables, 0);
  }
}

TEST_F(RemoteDataTest, InitTwiceFetchesOnceWhenTheFirstFetchEndedAndTwiceWhenItHadNot) {
  auto* table = Load(2, server.Url("/csv"));
  ASSERT_NE(table, nullptr);
  table->Init();
  ASSERT_TRUE(AwaitReady(table));
  table->Init();
  Frames(3);
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(table->tables, 1);

  FreshWorld();
  table = Load(2, server.Url("/csv"));
  ASSERT_NE(table, nullptr);
  table->Init();
  table->Init();  // the first fetch has not ended: the asset is not ready yet
  // Waits for both tables and not for readiness, which a single finished fetch may already have
  // set. Init does not join a running fetch but starts another, hence two requests.
  ASSERT_TRUE(PumpUntil([&] { return table->tables == 2; }, 5, 0.f));
  EXPECT_EQ(requests.load(), 2);
  EXPECT_EQ(ready, (std::vector<bool>{true}));  // readiness is still reported once
}

TEST_F(RemoteDataTest, OnActivateFetchesOnEveryEnableAndFetchDataReportsNoSecondReadiness) {
  auto* table = Load(4, server.Url("/tsv"));
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->IsReady());
  // No Init is called before this: in mode 4 loading the asset enables it, and that starts the
  // fetch.
  ASSERT_TRUE(AwaitReady(table));
  EXPECT_EQ(ready, (std::vector<bool>{true}));
  EXPECT_EQ(requests.load(), 1);
  table->Init();  // already ready
  Frames(3);
  EXPECT_EQ(requests.load(), 1);

  table->FetchData();
  ASSERT_TRUE(PumpUntil([&] { return table->tables == 2; }, 5, 0.f));
  EXPECT_EQ(ready, (std::vector<bool>{true}));

  // Enabling clears readiness, so the fetch that follows reports it again. The requests by the end
  // are one from the load, one from FetchData and one from here, which makes 3.
  table->OnEnable();
  EXPECT_FALSE(table->IsReady());
  ASSERT_TRUE(AwaitReady(table));
  EXPECT_EQ(ready, (std::vector<bool>{true, true}));
  EXPECT_EQ(requests.load(), 3);
  EXPECT_EQ(table->tables, 3);
}

TEST_F(RemoteDataTest, TheBaseReadersLogThatTheyMustBeOverridden) {
  struct Case {
    const char* path;
    const char* error;
  };
  for (const Case& c : {Case{"/csv", "QuestTable: Override OnData to interpret received table"},
                        Case{"/json", "QuestTable: Override OnData to interpret received data"}}) {
    SCOPED_TRACE(c.path);
    FreshWorld();
    // The class is used without overrides, so its own readers run. They log an error, yet the
    // fetch still ends as a success and reports true.
    auto* table = Load<SimpleTSVRemoteData>(2, server.Url(c.path), "Common.Remote.SimpleTSVRemoteData");
    ASSERT_NE(table, nullptr);
    table->Init();
    ASSERT_TRUE(AwaitReady(table));
    EXPECT_EQ(ready, (std::vector<bool>{true}));
    EXPECT_EQ(LogCount(engine::LogLevel::Error, c.error), 1);
    // This shorter text matches either message, so a count of 1 proves that the other reader did
    // not run as well.
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "Override OnData"), 1);
  }
}

TEST(RemoteDataCells, TableAddressesNameTheCell) {
  struct Case {
    int row, column;
    const char* address;
  };
  // The arguments count from zero, while the part before the tilde counts from one as in a
  // spreadsheet. Column 25 is Z, 26 is AA, and 701 = 26 * 26 + 25 is ZZ, the last name of two
  // letters. A column of -1 prints as a star in both parts.
  for (auto c : {Case{0, 1, "B1~(0,1)"}, Case{0, 0, "A1~(0,0)"}, Case{9, 25, "Z10~(9,25)"},
                 Case{2, 26, "AA3~(2,26)"}, Case{4, 701, "ZZ5~(4,701)"}, Case{3, -1, "*4~(3,*)"}})
    EXPECT_EQ(RemoteData::GetTableAddress(c.row, c.column), c.address) << c.row << "," << c.column;
}

TEST(RemoteDataCells, NumbersParseInTheInvariantStyle) {
  struct IntCase {
    const char* text;
    bool ok;
    int value;
  };
  // A sign may lead or trail and parentheses negate, but (-1) shows that the two do not combine.
  // Commas may group digits but not come first. A fraction or exponent passes if the value is
  // whole and fits an int, so 2.0 gives 2 and 1e3 gives 1000, while 1.5 fails.
  for (auto c :
       {IntCase{"42", true, 42}, IntCase{"  -7 ", true, -7}, IntCase{"+3", true, 3}, IntCase{"5-", true, -5},
        IntCase{"(12)", true, -12}, IntCase{"1,000", true, 1000}, IntCase{"2.0", true, 2},
        IntCase{"1e3", true, 1000}, IntCase{"-1", true, -1}, IntCase{"2147483647", true, 2147483647},
        IntCase{"2147483648", false, 0}, IntCase{"1.5", false, 0}, IntCase{"", false, 0},
        IntCase{"abc", false, 0}, IntCase{"12x", false, 0}, IntCase{"(-1)", false, 0},
        IntCase{",5", false, 0}, IntCase{"-", false, 0}, IntCase{"1e", false, 0}}) {
    int value = 0;
    EXPECT_EQ(RemoteData::TryGetInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    // This form returns -1 on failure, so its result alone cannot tell "abc" from a genuine "-1";
    // the form with an output argument can.
    EXPECT_EQ(RemoteData::TryGetInt(c.text), c.ok ? c.value : -1) << c.text;
  }
  struct DoubleCase {
    const char* text;
    bool ok;
    double value;
  };
  // Here a comma is the decimal separator, unlike for ints: "0,25" is a quarter, while "1,000"
  // above is a thousand. "1,234.5" thus has two separators and fails, as "1.2.3" does. A value too
  // small becomes 0, but one too large is refused.
  for (auto c :
       {DoubleCase{"0.25", true, 0.25}, DoubleCase{"0,25", true, 0.25}, DoubleCase{" -1.5e2 ", true, -150},
        DoubleCase{".5", true, 0.5}, DoubleCase{"3.", true, 3}, DoubleCase{"1e-400", true, 0},
        DoubleCase{"1,234.5", false, 0}, DoubleCase{"1e400", false, 0}, DoubleCase{"Infinity", false, 0},
        DoubleCase{"NaN", false, 0}, DoubleCase{"", false, 0}, DoubleCase{"1.2.3", false, 0}}) {
    double value = 0;
    EXPECT_EQ(RemoteData::TryGetDouble(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(RemoteData::TryGetDouble(c.text), c.ok ? c.value : -1) << c.text;
  }
}

TEST(RemoteDataCells, SplitTableKeepsEveryRowInOrder) {
  using Table = RemoteData::Table;
  EXPECT_EQ(RemoteData::SplitTable("", ','), (Table{{""}}));
  // There is one row more than there are line feeds, and empty cells and rows are kept: two line
  // feeds give three rows.
  EXPECT_EQ(RemoteData::SplitTable("a,,b\n\n", ','), (Table{{"a", "", "b"}, {""}, {""}}));
  // Only the given separator splits, so the comma stays inside its cell, and the carriage return
  // is dropped.
  EXPECT_EQ(RemoteData::SplitTable("a\tb,c\r\n", '\t'), (Table{{"a", "b,c"}, {""}}));
}
