// The built game as a new player meets it: started from the play script against the local server, run
// fast and offline, and ended by the signals a terminal or a service manager sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/app/Program.h"
#include "tests/support/TempDir.h"

namespace {

using mvtest::Count;
using mvtest::Program;

const std::string kBinary = MV_BINARY_DIR;
const std::string kSource = std::filesystem::path(MV_SOURCE_ASSETS).parent_path().string();
constexpr const char* kReady = "Gameplay.GameplayController is initialized";

// What differs between two runs that did the same: the data folder and the dates of the device clock.
std::string Masked(std::string log, const std::string& dataDir) {
  for (size_t at; (at = log.find(dataDir)) != std::string::npos;) log.replace(at, dataDir.size(), "DATA");
  static const std::regex date(R"(\d+/\d+/\d{4} \d+:\d\d:\d\d [AP]M)");
  return std::regex_replace(log, date, "DATE");
}

// The README's own example, paced in real time: 600 frames are 10 s, enough for the tables, the clock,
// the sign-in, both stores and the 5 s start-up wait. Server state and the player's data folder stay apart.
TEST(GameRun, ThePlayScriptReachesReadinessAgainstTheLocalServerIn600Frames) {
  mvtest::TempDir home;
  const std::string data = home / "chosen-data";
  Program play({"bash", kSource + "/tools/play.sh", kBinary, "--frames", "600", "--data-dir", data},
               {"HOME=" + home.path()}, home / "play.out");
  ASSERT_TRUE(play.Started());
  ASSERT_EQ(play.Wait(60), 0) << play.Output();
  const std::string out = play.Output();
  EXPECT_EQ(Count(out, "play: local server at https://127.0.0.1:"), 1) << out;
  EXPECT_EQ(Count(out, "Balance fetched: True"), 1) << out;
  EXPECT_EQ(Count(out, "Mediator[Remote]: state is loaded"), 1) << out;
  EXPECT_EQ(Count(out, kReady), 1) << out;
  EXPECT_EQ(Count(out, "Mirthvale stopped after 600 frames"), 1) << out;
  EXPECT_EQ(Count(out, "[error]"), 0) << out;

  EXPECT_TRUE(std::filesystem::exists(data + "/player.log"));
  EXPECT_FALSE(std::filesystem::exists(data + "/server"));
  EXPECT_FALSE(std::filesystem::exists(home / ".local/share/mirthvale"));
  EXPECT_TRUE(std::filesystem::exists(home / ".local/state/mirthvale-server/backend.sqlite"));
}

// On the engine's clock a run depends on nothing but its frames: two fresh runs log the same lines. With no
// back-end set nothing is contacted, and the player is told once that saves stay on the device.
TEST(GameRun, AFastOfflineRunIsTheSameEveryTimeAndContactsNoServer) {
  mvtest::TempDir home;
  std::string logs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string data = home / ("data" + std::to_string(run));
    Program game({kBinary + "/mirthvale", "--fast", "--frames", "1200", "--data-dir", data},
                 {"HOME=" + home.path()}, home / ("fast" + std::to_string(run) + ".out"));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Wait(30), 0) << game.Output();
    logs[run] = Masked(game.Output(), data);
  }
  EXPECT_EQ(logs[0], logs[1]);
  const std::string& out = logs[0];
  EXPECT_EQ(Count(out, kReady), 1) << out;
  EXPECT_EQ(Count(out, "Cloud saves are off"), 1) << out;
  EXPECT_EQ(Count(out, "Progress distributing is started for: [Local]"), 1) << out;
  EXPECT_EQ(Count(out, "7355"), 0) << out;
  EXPECT_EQ(Count(out, "Mediator[Remote]"), 0) << out;
  EXPECT_EQ(Count(out, "User authentication"), 0) << out;
  EXPECT_EQ(Count(out, "A task failed"), 0) << out;
}

// Ctrl-C, a stop from a service manager and a closed terminal each end the run through the quit sequence.
TEST(GameRun, InterruptTerminateAndHangUpEachEndTheRunCleanly) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    mvtest::TempDir home;
    Program game({kBinary + "/mirthvale", "--data-dir", home / "data"}, {"HOME=" + home.path()},
                 home / "game.out");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForOutput("Mediator[Local]: state is loaded", 20)) << game.Output();
    game.Signal(signal);
    EXPECT_EQ(game.Wait(20), 0) << game.Output();
    EXPECT_EQ(Count(game.Output(), "Mirthvale stopped after"), 1) << game.Output();
  }
}

}  // namespace
