/*
 * Tests the analytics collector over real HTTP on loopback: batches are posted for a service under
 * its key, then read back as JSON by device. The fixture builds the collector on a server it owns
 * and starts that server in SetUp, so each test begins with an empty in-memory database. Post and
 * Read send the requests, and the stored-record count tells whether a refusal left anything
 * behind. The key flag parser is tested alone, without a server.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "server/AnalyticsCollector.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace {

using mirthvale::server::AnalyticsCollector;
using mirthvale::server::CollectorOptions;
using mirthvale::server::Server;

class AnalyticsCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server.Start(), 0); }
  engine::HttpResponse Post(const std::string& service, const std::string& key, const std::string& body) {
    engine::HttpRequest r;
    r.method = engine::HttpMethod::Post;
    r.url = server.Url("/analytics/" + service);
    r.headers = {{"X-Analytics-Key", key}};
    r.contentType = "application/json";
    r.body = body;
    return mvtest::Fetch(r);
  }
  engine::HttpResponse Read(const std::string& service, const std::string& key, const std::string& device) {
    engine::HttpRequest r;
    // The device goes into the query as it stands, with no percent-encoding, so pass only
    // characters that are legal in a URL.
    r.url = server.Url("/analytics/" + service + "/records?device_id=" + device);
    r.headers = {{"X-Analytics-Key", key}};
    return mvtest::Fetch(r);
  }
  // Declared before the collector, which is constructed with a reference to it; members are
  // destroyed in reverse order, so the server outlives the collector.
  Server server;
  AnalyticsCollector collector{
      server, CollectorOptions{":memory:", {{"product-analytics", "amp-key"}, {"social", "fb-key"}}}};
};

// Two records for dev-1. The properties mix an integer, a fraction, non-ASCII text and a boolean,
// so a round trip shows that types and UTF-8 survive.
constexpr const char* kBatch =
    R"({"device_id": "dev-1", "records": [
        {"kind": "event", "name": "level_up", "properties": {"level": 3, "ratio": 0.5, "who": "Zoë"}, "details": {}},
        {"kind": "user_property", "name": "vip", "properties": {"vip": true}}]})";

TEST_F(AnalyticsCollectorTest, KeepsEachServicesBatchesForTheDeviceInOrder) {
  ASSERT_EQ(Post("product-analytics", "amp-key", kBatch).status, 200);
  ASSERT_EQ(
      Post("product-analytics", "amp-key",
           R"({"device_id": "dev-1", "records": [{"kind": "event", "name": "shop", "properties": {}}]})")
          .status,
      200);
  // This record has no properties at all and is still accepted; only a value of the wrong type is
  // refused, as the table in the next test shows.
  ASSERT_EQ(
      Post("social", "fb-key", R"({"device_id": "dev-1", "records": [{"kind": "event", "name": "fb"}]})")
          .status,
      200);
  auto res = Read("product-analytics", "amp-key", "dev-1");
  ASSERT_EQ(res.status, 200);
  engine::JsonDocument doc;
  ASSERT_TRUE(engine::Json::Parse(res.body, doc, nullptr, engine::Json::Syntax::Strict)) << res.body;
  const auto& records = doc["records"];
  ASSERT_EQ(records.Size(), 3u);
  EXPECT_STREQ(records[0]["name"].GetString(), "level_up");
  EXPECT_EQ(records[0]["properties"]["level"].GetInt64(), 3);
  EXPECT_STREQ(records[0]["properties"]["who"].GetString(), "Zoë");
  EXPECT_TRUE(records[1]["properties"]["vip"].GetBool());
  EXPECT_STREQ(records[2]["name"].GetString(), "shop");
  // Counted across services: two from kBatch, one shop and one social record make 4.
  EXPECT_EQ(collector.StoredRecords(), 4u);
  // Another device, and another service's list, hold none of these.
  EXPECT_NE(Read("product-analytics", "amp-key", "dev-2").body.find("\"records\":[]"), std::string::npos);
  EXPECT_EQ(Read("social", "fb-key", "dev-1").body.find("level_up"), std::string::npos);
}

TEST_F(AnalyticsCollectorTest, RefusedBatchesStoreNothing) {
  ASSERT_EQ(Post("product-analytics", "amp-key", kBatch).status, 200);
  // The loop runs to i <= kMaxRecords, which gives kMaxRecords + 1 records, the smallest count
  // over the limit.
  const std::string many = [] {
    std::string s = R"({"device_id": "dev-1", "records": [)";
    for (size_t i = 0; i <= AnalyticsCollector::kMaxRecords; ++i)
      s += std::string(i ? "," : "") + R"({"kind": "event", "name": "e"})";
    return s + "]}";
  }();
  // The name alone fills kMaxBatchBytes, so the JSON around it pushes the body over the limit
  // while it remains a single well-formed record.
  const std::string huge = R"({"device_id": "dev-1", "records": [{"kind": "event", "name": ")" +
                           std::string(AnalyticsCollector::kMaxBatchBytes, 'x') + R"("}]})";
  struct Case {
    const char* what;
    std::string service, key, body;
    long status;
  } cases[] = {
      {"wrong key", "product-analytics", "amp-kez", kBatch, 401},
      {"no key", "product-analytics", "", kBatch, 401},
      {"another service's key", "product-analytics", "fb-key", kBatch, 401},
      {"a service without a key", "attribution", "", kBatch, 401},
      {"no such service", "tracker", "amp-key", kBatch, 404},
      {"oversized", "product-analytics", "amp-key", huge, 413},
      {"too many records", "product-analytics", "amp-key", many, 413},
      {"not JSON", "product-analytics", "amp-key", "{\"device_id\": NaN}", 400},
      {"no device", "product-analytics", "amp-key", R"({"records": []})", 400},
      {"a bad record after a good one", "product-analytics", "amp-key",
       R"({"device_id": "dev-1", "records": [{"kind": "event", "name": "ok"}, {"kind": "", "name": "x"}]})",
       400},
      {"properties not an object", "product-analytics", "amp-key",
       R"({"device_id": "dev-1", "records": [{"kind": "event", "name": "x", "properties": [1]}]})", 400},
  };
  // Each body but the one sent to an unknown service goes to a known service name, and every
  // refusal must carry an error member as well as its status. An empty key must not match a
  // service that has no key configured.
  for (const auto& c : cases) {
    auto res = Post(c.service, c.key, c.body);
    EXPECT_EQ(res.status, c.status) << c.what;
    EXPECT_NE(res.body.find("\"error\""), std::string::npos) << c.what;
  }
  // Still the two records of the first batch. The good record that came before a bad one was not
  // kept either, so a batch is stored whole or not at all.
  EXPECT_EQ(collector.StoredRecords(), 2u);
  EXPECT_EQ(Read("product-analytics", "wrong", "dev-1").status, 401);  // reading asks for the key too
}

TEST(AnalyticsCollectorFlagTest, KeysNameAServiceAndAValue) {
  std::map<std::string, std::string> keys;
  // The split is at the first equals sign, so a key may contain more of them: social=a=b gives
  // service social and key a=b.
  EXPECT_TRUE(AnalyticsCollector::ParseKeyFlag("social=a=b", keys));
  EXPECT_EQ(keys["social"], "a=b");
  // Refused are an empty value, an empty service, a missing equals sign, an unknown service and an
  // empty flag.
  for (const char* bad : {"social=", "=k", "social", "tracker=k", ""})
    EXPECT_FALSE(AnalyticsCollector::ParseKeyFlag(bad, keys)) << bad;
}

}  // namespace
