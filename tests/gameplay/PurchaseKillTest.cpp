// Purchases against kills: a buyer process that buys through the shop and the store is killed at random
// moments, over and over, and every next start must find each purchase the store completed granted exactly
// once: the hard money and the purchase count match the store's completed purchases, and none is left
// unconfirmed once the start's grants ran.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/gameplay/ShopWorld.h"

extern char** environ;

namespace {

constexpr int kKills = 200;

// What a start of the buyer found once its grants ran.
struct Start {
  bool said = false;
  long hard = -1, count = -1, completed = -1, unconfirmed = -1, held = -1;
};

class PurchaseKillTest : public mvtest::ShopWorld {
 protected:
  void SetUp() override {
    ShopWorld::SetUp();
    MakeBoosts();
  }

  bool Spawn(const char* mode, pid_t& pid, int& out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string data = dataDir.string(), assets = assetsDir.string();
    const std::string port = std::to_string(offline->Port());
    char* argv[] = {const_cast<char*>(MV_PURCHASE_WRITER),
                    const_cast<char*>(data.c_str()),
                    const_cast<char*>(assets.c_str()),
                    const_cast<char*>(port.c_str()),
                    const_cast<char*>(mode),
                    nullptr};
    const int spawned = ::posix_spawn(&pid, MV_PURCHASE_WRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      return false;
    }
    out = fds[0];
    return true;
  }

  // Reads lines up to "ready" (or the end of the output), keeping the start report.
  static bool ReadStart(int fd, Start& start) {
    std::string pending;
    char buffer[512];
    for (;;) {
      size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        if (line == "ready") return true;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "start") {
          std::string k1, k2, k3, k4, k5;
          words >> k1 >> start.hard >> k2 >> start.count >> k3 >> start.completed >> k4 >>
              start.unconfirmed >> k5 >> start.held;
          start.said = static_cast<bool>(words);
        }
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return false;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
  }

  // One start: it must have granted every completed purchase once, and left none unconfirmed.
  void ExpectGrantedOnce(const Start& s) {
    ASSERT_TRUE(s.said) << "the buyer did not report its start";
    EXPECT_EQ(s.unconfirmed, 0);
    EXPECT_EQ(s.count, s.completed) << "purchases counted";
    EXPECT_EQ(s.hard, 10 + 50 * s.completed) << "hard money granted";
  }
};

TEST_F(PurchaseKillTest, EveryPurchaseCompletedBeforeAKillIsGrantedExactlyOnce) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);

  long lastCompleted = 0;
  int heldStarts = 0;  // starts that found a purchase the kill left completed but unconfirmed
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t pid = -1;
    int out = -1;
    ASSERT_TRUE(Spawn("buy", pid, out)) << "cannot start " << MV_PURCHASE_WRITER;
    Start start;
    const bool ready = ReadStart(out, start);
    if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    ASSERT_TRUE(ready) << "the buyer did not start: " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the buyer ended by itself: " << status;
    ExpectGrantedOnce(start);
    heldStarts += start.held > 0;
    ASSERT_GE(start.completed, lastCompleted) << "the store lost a completed purchase";
    lastCompleted = start.completed;
  }

  // The last kill's purchases, granted by one more start.
  pid_t pid = -1;
  int out = -1;
  ASSERT_TRUE(Spawn("check", pid, out));
  Start last;
  EXPECT_TRUE(ReadStart(out, last));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(out);
  ExpectGrantedOnce(last);
  heldStarts += last.held > 0;
  EXPECT_GT(last.completed, 0) << "no purchase ever completed: the kills proved nothing";
  EXPECT_GT(heldStarts, 0) << "no kill fell between a completion and its confirmation";
  std::cout << "[ kills ] " << kKills << " kills, " << last.completed << " purchases, " << heldStarts
            << " starts granted what a kill left unconfirmed\n";
}

}  // namespace
