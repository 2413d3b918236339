// The store loops offline: the back-end store's load retries with growing waits while the local store
// keeps saving, and a store that never loaded can still be stopped and deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "data/ProgressDistributor.h"
#include "data/RemoteMediator.h"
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
