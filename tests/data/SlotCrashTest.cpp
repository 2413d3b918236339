// The slot files against crashes: a writer process saving changing progress through the local store is
// killed at random moments, over and over; after every kill the next load must find each slot whole and
// holding the last or the previous document written to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/LocalMediator.h"
#include "tests/support/World.h"
#include "tests/tools/SlotStamp.h"

extern char** environ;

using Data::Progress;
using LocalMediator = Data::Progress::Distributor::LocalMediator;

namespace {

constexpr int kKills = 200;

// The writer's output: what it said before it died.
struct Said {
  bool ready = false;
  long lastBegin = -1;
  long lastDone = -1;
};

class SlotCrashTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The catalogue and version only: without a balance asset no store starts, here or in the writer.
    WriteAsset("Resources/Data/Progress.json",
               R"({"type": "Data.Progress", "version": 7, "obfuscate": false})");
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    for (const char* e : {"Stone", "Wood", "Glass"})
      WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5}]},
      {"scene": "spire", "elements": [{"element": "Data/Elements/Glass", "stepsCount": 10}]}]})");
    ASSERT_NE(Progress::Instance(), nullptr);
  }

  // Starts the writer with its output on a pipe; false when it cannot be started.
  bool Spawn(long firstPass, pid_t& pid, int& out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string data = dataDir.string(), assets = assetsDir.string(), first = std::to_string(firstPass);
    char* argv[] = {const_cast<char*>(MV_SLOT_WRITER), const_cast<char*>(data.c_str()),
                    const_cast<char*>(assets.c_str()), const_cast<char*>(first.c_str()), nullptr};
    const int spawned = ::posix_spawn(&pid, MV_SLOT_WRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      return false;
    }
    out = fds[0];
    return true;
  }

  // Reads the writer's lines until `stopAtReady` sees "ready", or to the end of its output.
  static void Read(int fd, std::string& pending, Said& said, bool stopAtReady) {
    char buffer[4096];
    for (;;) {
      size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        if (line == "ready") {
          said.ready = true;
        } else if (line.rfind("begin ", 0) == 0) {
          said.lastBegin = std::stol(line.substr(6));
        } else if (line.rfind("done ", 0) == 0) {
          said.lastDone = std::stol(line.substr(5));
        }
        if (stopAtReady && said.ready) return;
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return;  // ten seconds of silence: the caller's checks fail
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<size_t>(n));
    }
  }
};

TEST_F(SlotCrashTest, EveryKillLeavesEachSlotWholeAndAtItsLastOrPreviousDocument) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 6000);

  std::map<std::string, long> confirmed;  // per slot: the pass the previous load found
  long next = 1;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t pid = -1;
    int out = -1;
    ASSERT_TRUE(Spawn(next, pid, out)) << "cannot start " << MV_SLOT_WRITER;
    std::string pending;
    Said said;
    Read(out, pending, said, true);
    if (said.ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Read(out, pending, said, false);
    ::close(out);
    ASSERT_TRUE(said.ready) << "the writer did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself: " << status;

    engine::Task<std::shared_ptr<Progress::State>> load = LocalMediator().Load();
    ASSERT_TRUE(load.IsDone());
    std::shared_ptr<Progress::State> state = load.Result();
    ASSERT_NE(state, nullptr);
    for (const auto& [name, slot] : state->Slots()) {
      const long pass = mvtest::SlotStamp::PassOf(*slot, *state);
      const long before = confirmed.count(name) ? confirmed[name] : 0;
      // The last pass begun may have been cut short, every earlier one of this run had finished; a run that
      // began none wrote nothing.
      const std::vector<long> allowed =
          said.lastBegin < 0
              ? std::vector<long>{before, before}
              : std::vector<long>{said.lastBegin, said.lastBegin - 1 >= next ? said.lastBegin - 1 : before};
      ASSERT_NE(pass, -1) << name << " is damaged";
      ASSERT_TRUE(pass == allowed[0] || pass == allowed[1])
          << name << " holds pass " << pass << "; expected " << allowed[0] << " or " << allowed[1];
      confirmed[name] = pass;
    }
    if (said.lastBegin >= 0) next = said.lastBegin + 1;
    engine::Log::ClearCaptured();
  }
}

}  // namespace
