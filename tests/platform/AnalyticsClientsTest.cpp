/*
 * Checks four analytics clients: what they refuse before they are started, what they record, and
 * how the product client delivers its records. A logged event lands in the client's records and,
 * when a collector address is set, also in a queue. A periodic send, a flush or a pause posts the
 * queued records to a collector on loopback, and a refused batch stays queued. The clients are
 * process-wide instances, so the expected counts need each test to begin with unstarted clients
 * and no records. Uploads finish in the background, so the tests pump frames until the result
 * shows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/time/Task.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/AttributionClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "platform/SocialClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/World.h"

namespace {

using Platform::AppAnalyticsClient;
using Platform::AttributionClient;
using Platform::ClientNotStarted;
using Platform::ProductAnalyticsClient;
using Platform::SocialClient;

class AnalyticsClientsTest : public mvtest::WorldTest {};

TEST_F(AnalyticsClientsTest, EveryClientThrowsWhenUsedBeforeItIsStarted) {
  // The calls are wrapped in lambdas so that each one runs, and throws, inside EXPECT_THROW; the
  // text beside it names the failing entry.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"product event", [] { ProductAnalyticsClient::Instance().LogEvent("e"); }},
      {"product revenue",
       [] { ProductAnalyticsClient::Instance().LogRevenue("p", 1, 1, "", "", "ads", {}); }},
      {"product property", [] { ProductAnalyticsClient::Instance().SetUserProperty("p", 1); }},
      {"attribution event", [] { AttributionClient::Instance().SendEvent("e", {}); }},
      {"attribution start", [] { AttributionClient::Instance().StartSDK(); }},
      {"social event", [] { SocialClient::Instance().LogAppEvent("e", 0.0, {}); }},
      {"social purchase", [] { SocialClient::Instance().LogPurchase(1, "USD", {}); }},
      {"app event", [] { AppAnalyticsClient::Instance().LogEvent("e"); }},
      {"app user id", [] { AppAnalyticsClient::Instance().SetUserId("u"); }},
  };
  for (const auto& [what, call] : calls) EXPECT_THROW(call(), ClientNotStarted) << what;
  // These calls are the start itself, so bad arguments give std::invalid_argument and not
  // ClientNotStarted.
  EXPECT_THROW(ProductAnalyticsClient::Instance().Init(""), std::invalid_argument);
  EXPECT_THROW(AttributionClient::Instance().InitSDK("dev", "", nullptr), std::invalid_argument);
  EXPECT_THROW(SocialClient::Instance().Init("", "en_US", {}), std::invalid_argument);
}

TEST_F(AnalyticsClientsTest, NothingIsKeptWhileOptedOutAnonymisedOrDisabled) {
  auto& product = ProductAnalyticsClient::Instance();
  product.Init("key");
  // Opting out discards and does not postpone: neither the event nor the property set meanwhile
  // turns up after opting in again.
  product.SetOptOut(true);
  product.LogEvent("hidden");
  product.SetUserProperty("level", 3);
  product.SetOptOut(false);
  product.LogEvent("shown");
  EXPECT_EQ(product.Records().size(), 2u);  // the client's own session start, then "shown"
  EXPECT_EQ(product.Records().back().name, "shown");

  auto& attribution = AttributionClient::Instance();
  attribution.InitSDK("dev", "app", nullptr);
  // InitSDK alone is not enough for sending; StartSDK must follow, and it leaves a record of its
  // own.
  attribution.StartSDK();
  attribution.AnonymizeUser(true);
  attribution.SendEvent("hidden", {{"k", "v"}});
  attribution.AnonymizeUser(false);
  attribution.SendEvent("shown", {{"k", "v"}});
  ASSERT_EQ(attribution.Records().size(), 2u);  // the start, then "shown"
  EXPECT_EQ(attribution.Records()[1].properties, (Platform::ClientProperties{{"k", std::string("v")}}));

  auto& app = AppAnalyticsClient::Instance();
  app.CheckAndFixDependenciesAsync({});
  // The dependency check runs on a worker, and the default instance is there once that work has
  // finished.
  engine::Tasks::WaitForWorkers();
  ASSERT_NE(app.DefaultInstance(), nullptr);
  app.LogEvent("before collection");
  // Collection is off until it is switched on here, so of the three events just the middle one is
  // kept. Unlike the two clients above, this one adds no start record.
  app.SetAnalyticsCollectionEnabled(true);
  app.LogEvent("shown");
  app.SetAnalyticsCollectionEnabled(false);
  app.LogEvent("after collection");
  ASSERT_EQ(app.Records().size(), 1u);
  EXPECT_EQ(app.Records()[0].name, "shown");
}

TEST_F(AnalyticsClientsTest, TheProductDeviceIdIsKeptInTheDataFolder) {
  const std::string first = ProductAnalyticsClient::Instance().DeviceId();
  EXPECT_EQ(first.size(), 36u);
  // A second Init on the same data folder plays the part of a restart: the id has to come back
  // from the device file.
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  EXPECT_EQ(ProductAnalyticsClient::Instance().DeviceId(), first);
  // With the file gone, the next Init has nothing to read. The different id also shows that Init
  // drops the one held in memory.
  std::filesystem::remove(dataDir / ProductAnalyticsClient::kDeviceFile);
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  EXPECT_NE(ProductAnalyticsClient::Instance().DeviceId(), first);  // a reinstall is a new device
}

// A collector on loopback that answers a status the test sets, and keeps the batches it took.
class Collector {
 public:
  Collector() {
    // The pattern captures the service name from the path. The handler runs on a server thread
    // while the test reads and sets the same members, hence the lock. A batch is kept only when
    // the answer is 200, so refused ones do not count in Batches().
    server_.Post(R"(/analytics/([a-z-]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.status = status_;
      if (status_ == 200)
        batches_.push_back({req.matches[1], req.get_header_value("X-Analytics-Key"), req.body});
    });
    server_.Start();
  }
  struct Batch {
    std::string service, key, body;
  };
  void SetStatus(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  // Returns a copy made under the lock, so the caller can go through it while the server adds
  // more.
  std::vector<Batch> Batches() {
    std::lock_guard lock(mutex_);
    return batches_;
  }
  std::string Url() { return server_.Url(""); }

 private:
  mvtest::LoopbackServer server_;
  std::mutex mutex_;
  int status_ = 200;
  std::vector<Batch> batches_;
};

TEST_F(AnalyticsClientsTest, BatchesGoToTheCollectorWithTheirKeyAndAFailedOneIsKept) {
  Collector collector;
  engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, collector.Url());
  auto& product = ProductAnalyticsClient::Instance();
  // Turned off before Init, because the client's own session start would otherwise be queued too
  // and upset the exact record counts.
  product.SetTrackingSessionEvents(false);
  product.Init("amp-key-1");
  collector.SetStatus(503);
  // One property of each kind: integer, fraction, flag and non-ASCII text. The text also puts the
  // strict parse of the body further down to the test.
  product.LogEvent("first", {{"n", int64_t{1}}, {"x", 0.5}, {"ok", true}, {"t", std::string("é")}});
  // At 60 frames a second this is five seconds, the sending period, plus two frames of margin.
  Frames(5 * 60 + 2);  // the periodic send, refused
  ASSERT_TRUE(PumpUntil([&] { return !product.Uploading(); }));
  // The refused record is back in the queue, so it can travel with the next event.
  EXPECT_EQ(product.PendingUploads(), 1u);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "kept for the next send"), 1);
  // The key goes out in a request header and must not show up in the log, not even in the warning
  // about the failed send.
  EXPECT_EQ(LogCount("amp-key-1"), 0);

  collector.SetStatus(200);
  product.LogEvent("second");
  engine::Application::SetPaused(true);  // pausing sends at once
  ASSERT_TRUE(PumpUntil([&] { return collector.Batches().size() == 1; }));
  engine::Application::SetPaused(false);
  const auto batch = collector.Batches()[0];
  EXPECT_EQ(batch.service, "product-analytics");
  EXPECT_EQ(batch.key, "amp-key-1");
  engine::JsonDocument doc;
  // Strict syntax, so a body that only a lenient reader would accept fails here.
  ASSERT_TRUE(engine::Json::Parse(batch.body, doc, nullptr, engine::Json::Syntax::Strict));
  EXPECT_EQ(engine::Json::GetString(doc, "device_id"), product.DeviceId());
  const auto& records = doc["records"];
  ASSERT_EQ(records.Size(), 2u);  // the refused batch first, in order
  EXPECT_STREQ(records[0]["name"].GetString(), "first");
  EXPECT_EQ(records[0]["properties"]["n"].GetInt64(), 1);
  EXPECT_EQ(records[0]["properties"]["x"].GetDouble(), 0.5);
  EXPECT_STREQ(records[1]["name"].GetString(), "second");
  EXPECT_EQ(product.PendingUploads(), 0u);
}

TEST_F(AnalyticsClientsTest, WhileTheCollectorIsAwayOnlyTheNewestRecordsWait) {
  Collector collector;
  collector.SetStatus(500);
  engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, collector.Url());
  auto& product = ProductAnalyticsClient::Instance();
  product.SetTrackingSessionEvents(false);
  product.Init("k");
  // Seven more than the queue holds, so the overflow is known exactly: e0 to e6 are dropped and
  // the queue runs from e7 to the last event.
  const size_t total = Platform::AnalyticsClient::maxPendingRecords + 7;
  for (size_t i = 0; i < total; ++i) product.LogEvent("e" + std::to_string(i));
  EXPECT_EQ(product.PendingUploads(), Platform::AnalyticsClient::maxPendingRecords);
  // Seven records are dropped but the warning comes once, so a long outage does not fill the log.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "the oldest are dropped"), 1);
  collector.SetStatus(200);
  // Sends at once, without running frames until the periodic send is due.
  product.Flush();
  ASSERT_TRUE(PumpUntil([&] { return collector.Batches().size() == 1; }));
  engine::JsonDocument doc;
  ASSERT_TRUE(engine::Json::Parse(collector.Batches()[0].body, doc));
  EXPECT_STREQ(doc["records"][0]["name"].GetString(), "e7");  // the first seven gave way
}

TEST_F(AnalyticsClientsTest, APauseWhileABatchTravelsSendsTheRestWhenItLands) {
  Collector collector;
  engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, collector.Url());
  auto& product = ProductAnalyticsClient::Instance();
  product.SetTrackingSessionEvents(false);
  product.Init("k");
  product.LogEvent("first");
  product.Flush();
  // An ASSERT, because the rest proves nothing unless the first batch is still under way when the
  // pause comes.
  ASSERT_TRUE(product.Uploading());
  product.LogEvent("second");
  // The pause cannot send "second" right away, so the client has to remember the request and act
  // on it once the first batch has landed, even though the game has resumed by then.
  engine::Application::SetPaused(true);  // the first batch is still on its way
  engine::Application::SetPaused(false);
  // Frames of no game time: the periodic send never comes, only the pause's.
  ASSERT_TRUE(PumpUntil([&] { return collector.Batches().size() == 2; }, 10, 0.f));
  EXPECT_NE(collector.Batches()[1].body.find("second"), std::string::npos);
  EXPECT_EQ(product.PendingUploads(), 0u);
}

TEST_F(AnalyticsClientsTest, WithoutACollectorNothingIsQueued) {
  auto& product = ProductAnalyticsClient::Instance();
  product.Init("k");
  product.LogEvent("e");
  // No collector address is set here, so nothing waits for upload, yet the session start and "e"
  // are still recorded.
  EXPECT_EQ(product.PendingUploads(), 0u);
  EXPECT_EQ(product.Records().size(), 2u);
}

}  // namespace
