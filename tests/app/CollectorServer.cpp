/*
 * Hosts the analytics collector and a time-stamp route on one loopback server, and lets a test
 * read back what was collected. The constructor starts the server, Use then writes its addresses
 * and keys into the engine settings, and Held queries the collector over HTTP. Use has to run
 * before the game reads those settings.
 */
#include "tests/app/CollectorServer.h"

#include <cstdio>
#include <map>

#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "platform/AnalyticsClient.h"
#include "platform/AppAnalyticsClient.h"
#include "server/AnalyticsCollector.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace mvtest {

namespace {
// The collector accepts these keys, and Held sends them back as its request header. Use repeats
// three of them as literals inside its JSON text, so a key changed here must be changed there too.
const std::map<std::string, std::string> kKeys = {{"product-analytics", "amp-key"},
                                                  {"attribution", "af-dev"},
                                                  {"social", "fb-app"},
                                                  {"app-analytics", "app-key"}};
}

// The collector is built on a reference to the server, so it is declared second: members are
// destroyed in reverse order, which also covers a constructor that throws.
struct CollectorServer::Impl {
  std::unique_ptr<mirthvale::server::Server> server;
  std::unique_ptr<mirthvale::server::AnalyticsCollector> collector;
};

CollectorServer::CollectorServer() : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<mirthvale::server::Server>();
  // The time server answers the engine's clock, so the synchronised clock follows virtual time.
  impl_->server->Routes().Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
    res.set_content(text, "text/plain");
  });
  // Route and collector are set up before Start, so both are in place when the first request can
  // arrive.
  impl_->collector = std::make_unique<mirthvale::server::AnalyticsCollector>(
      *impl_->server, mirthvale::server::CollectorOptions{":memory:", kKeys});
  if (impl_->server->Start() <= 0) throw std::runtime_error("the collector did not start");
}

CollectorServer::~CollectorServer() {
  impl_->collector.reset();
  impl_->server.reset();
}

void CollectorServer::Use() const {
  engine::Settings::Set("TimeServerUrl", impl_->server->Url("/timestamp.php"));
  engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, impl_->server->Url(""));
  engine::Settings::Set(Platform::AppAnalyticsClient::settingKey, kKeys.at("app-analytics"));
  engine::Settings::Set("KelvorinIdSettingsJson",
                        R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app",
                            "appsflyer_dev": "af-dev", "facebook_app_id": "fb-app"}})");
}

// Gives the records in the order the collector lists them. A reply of another shape comes back as
// a single "<unreadable>" record with the body as its name, so a failed comparison in a test shows
// what the server said.
std::vector<CollectorServer::Record> CollectorServer::Held(const std::string& service,
                                                           const std::string& deviceId) const {
  engine::HttpRequest r;
  r.url = impl_->server->Url("/analytics/" + service + "/records?device_id=" + deviceId);
  r.headers = {{"X-Analytics-Key", kKeys.at(service)}};
  const engine::HttpResponse res = Fetch(r);
  engine::JsonDocument doc;
  std::vector<Record> out;
  // The order matters: each check makes the next one valid, and "records" is looked up after
  // HasMember has found it.
  if (!engine::Json::Parse(res.body, doc) || !doc.IsObject() || !doc.HasMember("records") ||
      !doc["records"].IsArray())
    return {{"<unreadable>", res.body, ""}};
  for (const auto& rec : doc["records"].GetArray()) {
    Record record{rec["kind"].GetString(), rec["name"].GetString(), ""};
    // A record without properties keeps the empty string, which differs from "{}" for an empty
    // object.
    if (rec.HasMember("properties")) record.properties = engine::Json::Write(rec["properties"]);
    out.push_back(record);
  }
  return out;
}

}  // namespace mvtest
