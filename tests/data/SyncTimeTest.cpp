// The server-synchronised clock against real loopback time servers. The virtual clock moves only when a
// frame says so: waits for an answer pump frames of zero length (device time stays put, so differences
// are exact), and the 3 s, 5 s and 15 s waits are single frames of exactly that length.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/SyncTime.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "server/ServerApp.h"
#include "server/TimeEndpoint.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/World.h"

namespace {

using Data::SyncTime;
using engine::DateTime;
using engine::DateTimeKind;

// A time server whose next answer the test writes: body, status, or no answer until released.
class ScriptedTimeServer {
 public:
  struct Reply {
    std::string body = "1000";
    int status = 200;
    bool hang = false;
  };

  ScriptedTimeServer() {
    server_.Get("/timestamp.php", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++requests_;
      Reply reply = next_;
      if (reply.hang) released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.status = reply.status;
      res.set_content(reply.body, "text/plain");
      ++answered_;
    });
    server_.Start();
  }
  ~ScriptedTimeServer() { Release(); }

  std::string Url() const { return server_.Url("/timestamp.php"); }
  void Answer(Reply reply) {
    std::lock_guard lock(mutex_);
    next_ = std::move(reply);
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int Answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  mvtest::LoopbackServer server_;
  std::mutex mutex_;
  std::condition_variable released_;
  Reply next_;
  bool release_ = false;
  int requests_ = 0;
  int answered_ = 0;
};

class SyncTimeTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SyncTime::OnSync.AddListener([this](DateTime t) { syncs.push_back(t); });
  }
  void TearDown() override {
    time.Release();
    engine::Http::Shutdown();
    WorldTest::TearDown();
  }

  void Start(const std::string& url) {
    engine::Settings::Set("TimeServerUrl", url);
    SyncTime::Init();
  }
  // Frames of zero length until done: real time passes for the server, the device clock does not.
  // Then a few more, so that what the loop does next (its wait) has begun.
  bool Await(const std::function<bool()>& done, double maxSeconds = 5) {
    bool ok = PumpUntil(done, maxSeconds, 0.f);
    Frames(5, 0.f);
    return ok;
  }
  // A short look for something that must not happen; an early request would reach the server by then.
  bool Arrives(const std::function<bool()>& done) { return PumpUntil(done, 0.2, 0.f); }

  ScriptedTimeServer time;
  std::vector<DateTime> syncs;
};

TEST_F(SyncTimeTest, AfterTheFirstSceneAnAnswerOf1000At990_5PutsTheClock9_5SecondsAhead) {
  engine::Clock::SetUtcNow(990.5);
  engine::Settings::Set("TimeServerUrl", time.Url());
  WriteAsset("Scenes/First.json", R"({"objects": []})");
  engine::SceneManager::SetBuildList({"Scenes/First"});
  EXPECT_EQ(time.Requests(), 0);
  engine::SceneManager::LoadScene(0);
  EXPECT_EQ(LogCount("Time 991 before sync"), 1);

  ASSERT_TRUE(Await([&] { return SyncTime::IsSynced(); }));
  EXPECT_DOUBLE_EQ(SyncTime::SyncTimeDelta(), 9.5);
  EXPECT_DOUBLE_EQ(SyncTime::SyncedTime(), 1000);
  EXPECT_DOUBLE_EQ(SyncTime::DeviceTime(), 990.5);
  EXPECT_EQ(SyncTime::SyncedDateTime(), DateTime(1970, 1, 1, 0, 16, 40, DateTimeKind::Utc));
  EXPECT_EQ(SyncTime::DeviceDateTime(), DateTime(1970, 1, 1, 0, 16, 30, 500, DateTimeKind::Utc));
  EXPECT_EQ(LogCount("Time synced at 1/1/1970 12:16:40 AM = 1/1/1970 12:16:30 AM + 0:00:00:09.5000000"), 1);
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0], DateTime(1970, 1, 1, 0, 16, 40, DateTimeKind::Utc));
  EXPECT_EQ(syncs[0].Kind(), DateTimeKind::Utc);

  // Between syncs the clock follows the device plus the last difference, a changed device clock included.
  engine::Clock::SetUtcNow(5000);
  EXPECT_DOUBLE_EQ(SyncTime::SyncedTime(), 5009.5);

  // Later scenes start nothing more.
  engine::SceneManager::LoadScene(0);
  EXPECT_EQ(LogCount("before sync"), 1);
  EXPECT_FALSE(Arrives([&] { return time.Requests() > 1; }));
}

TEST_F(SyncTimeTest, RetriesThreeSecondsAfterAFailureAndFifteenAfterASuccess) {
  engine::Clock::SetUtcNow(990.5);
  time.Answer({.body = "", .status = 503});
  Start(time.Url());
  ASSERT_TRUE(Await([&] { return LogCount("answered status 503") == 1; }));
  EXPECT_FALSE(SyncTime::IsSynced());
  EXPECT_DOUBLE_EQ(SyncTime::SyncedTime(), SyncTime::DeviceTime());
  EXPECT_TRUE(syncs.empty());

  time.Answer({});
  Step(2.9f);
  EXPECT_FALSE(Arrives([&] { return time.Requests() == 2; }));
  Step(0.2f);
  ASSERT_TRUE(Await([&] { return SyncTime::IsSynced(); }));
  EXPECT_EQ(time.Requests(), 2);
  const double delta = SyncTime::SyncTimeDelta();
  EXPECT_NEAR(delta, 1000 - 993.6, 1e-9);

  time.Answer({.body = "", .status = 500});
  Step(14.5f);
  EXPECT_FALSE(Arrives([&] { return time.Requests() == 3; }));
  Step(0.6f);
  ASSERT_TRUE(Await([&] { return LogCount("answered status 500") == 1; }));
  EXPECT_EQ(time.Requests(), 3);
  // A failure keeps the last difference in use.
  EXPECT_FALSE(SyncTime::IsSynced());
  EXPECT_DOUBLE_EQ(SyncTime::SyncTimeDelta(), delta);
  EXPECT_EQ(syncs.size(), 1u);

  Step(3.f);
  ASSERT_TRUE(Await([&] { return time.Requests() == 4; }));
}

TEST_F(SyncTimeTest, OnlyAFiniteNumberOfSecondsIsAnAnswer) {
  struct Case {
    const char* body;
    double delta;  // of an answer that counts; NaN for one that fails
  };
  const double kFails = std::nan("");
  const Case cases[] = {
      {"1000", 9.5},
      {" 1000.25\n", 9.75},
      {"abc", kFails},
      {"+1e3", 9.5},
      {"", kFails},
      {"1000.0004", 9.5},  // the difference is kept to the millisecond
      {"NaN", kFails},
      {"inf", kFails},
      {"1e999", kFails},
      {"1000abc", kFails},
      {"0x3e8", kFails},
      {"1000\n1001", kFails},
      {"<html><body>1000</body></html>", kFails},
  };
  engine::Clock::SetUtcNow(990.5);
  bool lastSynced = false;
  size_t expectedSyncs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("body \"") + c.body + "\"");
    const int warnings = LogCount(engine::LogLevel::Warning, "not a number of seconds");
    const double before = SyncTime::SyncTimeDelta();
    time.Answer({.body = c.body});
    if (&c == &cases[0]) {
      Start(time.Url());
    } else {
      Step(lastSynced ? 15.f : 3.f);
      engine::Clock::SetUtcNow(990.5);
    }
    if (std::isnan(c.delta)) {
      ASSERT_TRUE(
          Await([&] { return LogCount(engine::LogLevel::Warning, "not a number of seconds") > warnings; }));
      EXPECT_FALSE(SyncTime::IsSynced());
      EXPECT_DOUBLE_EQ(SyncTime::SyncTimeDelta(), before);
      EXPECT_EQ(syncs.size(), expectedSyncs);
      lastSynced = false;
    } else {
      ++expectedSyncs;
      ASSERT_TRUE(Await([&] { return syncs.size() == expectedSyncs; }));
      EXPECT_TRUE(SyncTime::IsSynced());
      EXPECT_DOUBLE_EQ(SyncTime::SyncTimeDelta(), c.delta);
      lastSynced = true;
    }
  }
  EXPECT_EQ(time.Requests(), static_cast<int>(std::size(cases)));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "answered \"abc\", not a number of seconds"), 1);
  // What the server sent is quoted on one line.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "answered \"1000?1001\""), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "answered \"<html><body>1000</body></html>\""), 1);
}

TEST_F(SyncTimeTest, AServerThatNeverAnswersIsCutByTheTimeOutAndItsLateAnswerIsIgnored) {
  engine::Clock::SetUtcNow(990.5);
  time.Answer({.hang = true});
  Start(time.Url());
  ASSERT_TRUE(Await([&] { return time.Requests() == 1; }));
  Step(4.9f);
  EXPECT_FALSE(Arrives([&] { return LogCount("no answer within 5 s") > 0; }));
  Step(0.1f);
  ASSERT_TRUE(Await([&] { return LogCount(engine::LogLevel::Warning, "no answer within 5 s") == 1; }));
  EXPECT_FALSE(SyncTime::IsSynced());

  // The hung request answers after all, too late to count.
  engine::Clock::SetUtcNow(990.5);
  time.Answer({.body = "2000"});
  time.Release();
  ASSERT_TRUE(Await([&] { return time.Answered() == 1; }));
  Frames(5, 0.f);
  EXPECT_FALSE(SyncTime::IsSynced());
  EXPECT_TRUE(syncs.empty());

  // The loop goes on: the next attempt 3 s after the time-out.
  Step(3.f);
  engine::Clock::SetUtcNow(990.5);
  ASSERT_TRUE(Await([&] { return SyncTime::IsSynced(); }));
  EXPECT_EQ(time.Requests(), 2);
  EXPECT_DOUBLE_EQ(SyncTime::SyncTimeDelta(), 1009.5);
}

TEST_F(SyncTimeTest, AFailingListenerIsLoggedAsAnErrorAndTheLoopGoesOn) {
  SyncTime::OnSync.AddListener([](DateTime) { throw std::runtime_error("listener broke"); });
  Start(time.Url());
  ASSERT_TRUE(Await([&] { return LogCount(engine::LogLevel::Error, "listener broke") == 1; }));
  EXPECT_TRUE(SyncTime::IsSynced());
  Step(15.f);
  ASSERT_TRUE(Await([&] { return LogCount(engine::LogLevel::Error, "listener broke") == 2; }));
  EXPECT_EQ(syncs.size(), 2u);
}

TEST_F(SyncTimeTest, WithoutAnAddressTheClockStaysOnDeviceTime) {
  engine::Clock::SetUtcNow(990.5);
  Start(" \t ");
  EXPECT_EQ(LogCount("no time server is set (TimeServerUrl)"), 1);
  EXPECT_EQ(LogCount("before sync"), 0);
  for (int i = 0; i < 10; ++i) Step(3.f);
  EXPECT_EQ(engine::Http::InFlight(), 0u);
  EXPECT_EQ(engine::Tasks::PendingFrames(), 0u);
  EXPECT_FALSE(SyncTime::IsSynced());
  EXPECT_DOUBLE_EQ(SyncTime::SyncedTime(), SyncTime::DeviceTime());
  EXPECT_EQ(time.Requests(), 0);
}

TEST_F(SyncTimeTest, AgainstTheTimeServerProgram) {
  mirthvale::server::Server program;
  mirthvale::server::TimeEndpoint::Register(program, 3600);
  ASSERT_GT(program.Start(), 0);
  // The program reads the real clock; the device clock is set to it, so the difference is its offset.
  engine::Clock::SetUtcNow(
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
  program.SetGarbage(true);
  Start(program.Url(mirthvale::server::TimeEndpoint::kPath));
  ASSERT_TRUE(Await([&] { return LogCount("not a number of seconds") == 1; }));
  EXPECT_FALSE(SyncTime::IsSynced());

  program.SetGarbage(false);
  Step(3.f);
  ASSERT_TRUE(Await([&] { return SyncTime::IsSynced(); }));
  EXPECT_NEAR(SyncTime::SyncTimeDelta(), 3600, 5);
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_NEAR(syncs[0].SecondsSince(DateTime::FromUnixSeconds(SyncTime::DeviceTime())), 3600, 5);

  program.DropNext(3);  // curl retries a dropped kept-alive connection once
  Step(15.f);
  ASSERT_TRUE(Await([&] { return LogCount("the time server could not be reached") == 1; }));
  EXPECT_FALSE(SyncTime::IsSynced());
  engine::Http::Shutdown();
}

TEST(SyncTimeEpochTest, FromEpochOfToEpochGivesTheSameUtcTimeToTheMillisecond) {
  const DateTime times[] = {
      DateTime(1970, 1, 1, DateTimeKind::Utc),
      DateTime(2027, 1, 1, 0, 0, 0, 1, DateTimeKind::Utc),
      DateTime(2027, 6, 30, 23, 59, 59, 999, DateTimeKind::Utc),
      DateTime(2096, 2, 29, 12, 0, 0, 500, DateTimeKind::Utc),
      DateTime(1901, 12, 13, 20, 45, 51, 123, DateTimeKind::Utc),
      DateTime(9999, 12, 31, 23, 59, 59, 999, DateTimeKind::Utc),
  };
  for (const DateTime& t : times) {
    SCOPED_TRACE(t.ToString("yyyy-MM-dd HH:mm:ss.fff"));
    DateTime back = SyncTime::FromEpoch(SyncTime::ToEpoch(t));
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
  }
  EXPECT_EQ(SyncTime::ToEpoch(SyncTime::unixEpoch), 0);
  EXPECT_DOUBLE_EQ(SyncTime::ToEpoch(DateTime(2027, 1, 1, 0, 0, 0, 250, DateTimeKind::Utc)), 1798761600.25);
}

}  // namespace
