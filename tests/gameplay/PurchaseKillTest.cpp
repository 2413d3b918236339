// Purchases against kills: a buyer process that buys through the shop and the store is killed at random
// moments, over and over, and every next start must find each purchase the store completed granted exactly
// once: the hard money and the purchase count match the store's completed purchases, and none is left
// unconfirmed once the start's grants ran.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/gameplay/ShopWorld.h"
#include "tests/support/ChildProcess.h"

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

  bool Spawn(mvtest::ChildProcess& buyer, const char* mode) {
    return buyer.Spawn(
        {MV_PURCHASE_WRITER, dataDir.string(), assetsDir.string(), std::to_string(offline->Port()), mode});
  }

  // Reads lines up to "ready" (or the end of the output), keeping the start report.
  static bool ReadStart(mvtest::ChildProcess& buyer, Start& start) {
    std::string line;
    while (buyer.ReadLine(line, 20000)) {
      if (line == "ready") return true;
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "start") {
        std::string k1, k2, k3, k4, k5;
        words >> k1 >> start.hard >> k2 >> start.count >> k3 >> start.completed >> k4 >> start.unconfirmed >>
            k5 >> start.held;
        start.said = static_cast<bool>(words);
      }
    }
    return false;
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
    mvtest::ChildProcess buyer;
    ASSERT_TRUE(Spawn(buyer, "buy")) << "cannot start " << MV_PURCHASE_WRITER;
    Start start;
    const bool ready = ReadStart(buyer, start);
    if (ready) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const int status = buyer.Kill();
    ASSERT_TRUE(ready) << "the buyer did not start: " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the buyer ended by itself: " << status;
    ExpectGrantedOnce(start);
    heldStarts += start.held > 0;
    ASSERT_GE(start.completed, lastCompleted) << "the store lost a completed purchase";
    lastCompleted = start.completed;
  }

  // The last kill's purchases, granted by one more start.
  mvtest::ChildProcess checker;
  ASSERT_TRUE(Spawn(checker, "check"));
  Start last;
  EXPECT_TRUE(ReadStart(checker, last));
  checker.Wait();
  ExpectGrantedOnce(last);
  heldStarts += last.held > 0;
  EXPECT_GT(last.completed, 0) << "no purchase ever completed: the kills proved nothing";
  EXPECT_GT(heldStarts, 0) << "no kill fell between a completion and its confirmation";
  std::cout << "[ kills ] " << kKills << " kills, " << last.completed << " purchases, " << heldStarts
            << " starts granted what a kill left unconfirmed\n";
}

}  // namespace
