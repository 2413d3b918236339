// The store loops offline: the back-end store's load retries with growing waits while the local store
// keeps saving, and a store that never loaded can still be stopped and deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "data/ProgressDistributor.h"
#include "data/RemoteMediator.h"
#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "tests/data/StoresWorld.h"

using Common::Currency;
using Data::Progress;
using engine::LogLevel;

namespace {

class ProgressStoresTest : public mvtest::StoresWorld {
 protected:
  void TearDown() override {
    if (subscription_) engine::Log::Unsubscribe(*subscription_);
    StoresWorld::TearDown();
  }

  // The virtual times and texts of the back-end store's failed loads, from now on.
  void RecordFailedLoads() {
    subscription_ = engine::Log::Subscribe([this](const engine::LogLine& line) {
      if (line.text.find("Mediator[Remote]: state load is failed") == std::string::npos) return;
      std::lock_guard lock(mutex_);
      failures_.push_back({Now(), line.text});
    });
  }
  struct Failure {
    double time;
    std::string text;
  };
  std::vector<Failure> Failures() {
    std::lock_guard lock(mutex_);
    return failures_;
  }

 private:
  std::optional<int> subscription_;
  std::mutex mutex_;
  std::vector<Failure> failures_;
};

TEST_F(ProgressStoresTest, WithoutNetworkTheBackEndLoadRetriesWithGrowingWaitsUpToThirtySeconds) {
  RecordFailedLoads();
  Progress& p = Model();
  EXPECT_EQ(LogCount(LogLevel::Info, "Progress distributing is started for: [Local,Remote]"), 1);
  const float dt = 0.05f;
  ASSERT_TRUE(Settle([&] { return Failures().size() >= 11; }, 120, dt));

  const char* texts[] = {"0.62",  "1.00",  "1.62",  "2.61",  "4.23", "6.84",
                         "11.07", "17.91", "28.98", "30.00", "30.00"};
  const int waitsMs[] = {618, 999, 1616, 2614, 4229, 6842, 11070, 17911, 28979, 30000};
  const std::vector<Failure> failures = Failures();
  for (size_t i = 0; i < 11; ++i)
    EXPECT_EQ(failures[i].text,
              std::string("Mediator[Remote]: state load is failed, retry after ") + texts[i] + " sec");
  for (size_t i = 0; i < 10; ++i) {
    const double gap = failures[i + 1].time - failures[i].time;
    EXPECT_GE(gap, waitsMs[i] / 1000.0 - 1e-6) << i;
    EXPECT_LT(gap, waitsMs[i] / 1000.0 + dt + 1e-6) << i;
  }
  EXPECT_EQ(Progress::Distributor::Mediator::NextRetryMs(28979), 30000);
  EXPECT_EQ(Progress::Distributor::Mediator::NextRetryMs(30000), 30000);

  // All the while the local store has its copy and writes what changes.
  EXPECT_EQ(LogCount("Mediator[Remote]: state is loaded"), 0);
  p.AddMoney(Currency::Soft, 1);
  Run(1.1);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "global.slot"));
}

TEST_F(ProgressStoresTest, AStoreThatNeverLoadedCanStillBeStoppedAndDeleted) {
  RecordFailedLoads();
  Progress& p = Model();
  ASSERT_TRUE(Settle([&] { return Failures().size() >= 2; }, 5));

  engine::Task<> deletion = p.GetDistributor()->Delete(Progress::StateSource::Remote);
  ASSERT_TRUE(Finish(deletion, 5)) << "the loop never noticed it was stopped";
  EXPECT_FALSE(deletion.IsFaulted());
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Remote]: loop is interrupted"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "UserController.DeleteSaves failed"), 1);
  EXPECT_TRUE(p.GetDistributor()->Remote().LoopTask().IsDone());

  // No further attempts; the local store goes on.
  const size_t attempts = Failures().size();
  Run(40, 0.1f);
  EXPECT_EQ(Failures().size(), attempts);
  p.AddMoney(Currency::Soft, 1);
  Run(1.1);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "global.slot"));
  EXPECT_EQ(LogCount(LogLevel::Warning, "Mediator[Local]: loop is interrupted"), 0);
}

}  // namespace

// A back-end that cannot be reached: each attempt logs the failure once, where it is handled, and the
// store's retry line; the failure is not repeated by every task it passed through.
TEST_F(ProgressStoresTest, AnUnreachableBackEndLogsEachFailedAttemptOnce) {
  RecordFailedLoads();
  Model();
  ASSERT_TRUE(Settle([&] { return Failures().size() >= 3; }, 10));
  const int attempts = static_cast<int>(Failures().size());
  EXPECT_EQ(LogCount(LogLevel::Warning, "UserController.GetSaves failed: Device sign-in failed"), attempts);
  EXPECT_EQ(LogCount("A task failed"), 0);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Device sign-in failed"), attempts);
}

// Without a back-end set the game is offline: no back-end store, no sign-in, no retries, one line saying so.
TEST_F(ProgressStoresTest, WithoutABackEndNothingIsContactedAndCloudSavesAreOff) {
  engine::Settings::Clear();
  Progress& p = Model();
  EXPECT_EQ(LogCount(LogLevel::Info, "Progress distributing is started for: [Local]"), 1);
  EXPECT_EQ(LogCount(LogLevel::Info, "Cloud saves are off"), 1);
  EXPECT_EQ(p.GetDistributor()->Find(Progress::StateSource::Remote), nullptr);
  p.AddMoney(Currency::Soft, 1);
  Run(40);
  EXPECT_EQ(LogCount("Mediator[Remote]"), 0);
  EXPECT_EQ(LogCount("User authentication"), 0);
  EXPECT_EQ(LogCount("Progress distributor for Remote"), 0);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "global.slot"));
}

// A quit writes what changed since the last pass of the local loop before the game ends.
TEST_F(ProgressStoresTest, AQuitWritesEveryDirtySlotWithoutWaitingForTheNextPass) {
  Progress& p = Model();
  Run(1.5);
  p.AddMoney(Currency::Soft, 234);
  p.AddElementSteps("granary", Wood(), 3);
  engine::Application::Quit();
  Step(0);
  ASSERT_TRUE(engine::Application::isQuitting());
  auto read = [&](const char* file) {
    std::ifstream in(dataDir / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_NE(read("global.slot").find("1234"), std::string::npos) << read("global.slot");
  EXPECT_NE(read("granary.slot").find("\"step\":3"), std::string::npos) << read("granary.slot");
}
