/*
 * Serves a temporary folder through the tables endpoint and checks what can be fetched from it and
 * what cannot. SetUp fills the folder with two tables and two files that must stay hidden, puts
 * one more file just above it, and then starts the server. Requests go through the real HTTP
 * client, which TearDown shuts down while the server still exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "server/ServerApp.h"
#include "server/TablesEndpoint.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"

namespace {

using mirthvale::server::Server;
using mirthvale::server::TablesEndpoint;

class TablesEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::BindToCurrentThread();
    engine::MainThread::Reset();
    std::filesystem::create_directories(dir / "tables");
    // Each temporary stream closes at the end of its statement, so the content is on disk before
    // the server starts.
    std::ofstream(dir / "tables/Balance.tsv") << "a\tb\r\nc\td\r\n";
    std::ofstream(dir / "tables/links.csv") << "a,b\n";
    std::ofstream(dir / "tables/notes.json") << "{}";
    std::ofstream(dir / "tables/.hidden.tsv") << "hidden";
    // Lies one level above the served folder; the word "outside" in it is what the refusal checks
    // search for in the bodies.
    std::ofstream(dir / "secret.tsv") << "outside the folder";
    TablesEndpoint::Register(server, dir / "tables");
    ASSERT_GT(server.Start(), 0);
  }
  void TearDown() override {
    engine::Http::Shutdown();
    engine::MainThread::Reset();
  }
  engine::HttpResponse Get(const std::string& path) {
    engine::HttpRequest r;
    r.url = server.Url(path);
    r.timeoutSeconds = 3;
    return mvtest::Fetch(r);
  }

  // Declared before the server, so it is destroyed after it and the folder outlives the server
  // that reads it.
  mvtest::TempDir dir;
  Server server;
};

}  // namespace

TEST_F(TablesEndpointTest, ServesTheFolderAndNothingOutsideIt) {
  engine::HttpResponse tsv = Get("/tables/Balance.tsv");
  ASSERT_TRUE(tsv.Ok()) << tsv.error;
  EXPECT_EQ(tsv.body, "a\tb\r\nc\td\r\n");
  EXPECT_EQ(tsv.contentType, "text/tab-separated-values");
  EXPECT_EQ(Get("/tables/links.csv").contentType, "text/csv");

  // The escaped forms decode to "../secret.tsv", a file that does exist, so a 404 shows the path
  // was refused and not merely missed. The JSON and dot files exist as well and are refused for
  // their names.
  for (const char* path :
       {"/tables/Missing.tsv", "/tables/notes.json", "/tables/.hidden.tsv", "/tables/..%2Fsecret.tsv",
        "/tables/%2E%2E%2Fsecret.tsv", "/tables/", "/tables/tables"}) {
    engine::HttpResponse r = Get(path);
    // A refusal has to arrive as an HTTP answer; a dropped connection would not do.
    EXPECT_FALSE(r.networkError) << path;
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << path;
  }

  // An edited table is served at once.
  std::ofstream(dir / "tables/Balance.tsv") << "edited";
  EXPECT_EQ(Get("/tables/Balance.tsv").body, "edited");

  server.SetGarbage(true);
  // The table still exists, but the switch replaces its answer, which shows in the content type.
  EXPECT_EQ(Get("/tables/Balance.tsv").contentType, "text/html");
}

TEST(TablesEndpoint, TheGameServesItsOwnTables) {
  // Looks on disk in the default folder, without a server; the game's tables use both extensions.
  for (const char* name : {"Balance.tsv", "Links.tsv", "Quests.csv"})
    EXPECT_TRUE(std::filesystem::is_regular_file(TablesEndpoint::DefaultFolder() + "/" + name)) << name;
}
