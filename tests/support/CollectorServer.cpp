/*
 * Runs a loopback server holding a time endpoint, an optional country check and an analytics
 * collector, then lets tests point the game at it and read back what arrived. The constructor adds
 * the routes and the collector before starting the server. Use writes the server's addresses and
 * the matching keys into the engine's settings, so it has to come before the game reads them. Held
 * and HeldText then ask the collector over HTTP, the same way any client would.
 */
#include "tests/support/CollectorServer.h"

#include <cstdio>
#include <stdexcept>

#include "engine/io/Http.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "platform/AnalyticsClient.h"
#include "platform/AppAnalyticsClient.h"
#include "server/AnalyticsCollector.h"
#include "server/EuCheckEndpoint.h"
#include "server/ServerApp.h"
#include "tests/support/LoopbackServer.h"

namespace mvtest {

namespace {
// The collector is given these keys and the reading calls send them. The settings text in Use
// repeats three of them by hand, so a key changed here must be changed there as well.
const std::map<std::string, std::string> kKeys = {{"product-analytics", "amp-key"},
                                                  {"attribution", "af-dev"},
                                                  {"social", "fb-app"},
                                                  {"app-analytics", "app-key"}};
}

// Members are destroyed in reverse order, so the collector goes before the server it was built on,
// and the certificate last. This also holds when the constructor throws.
struct CollectorServer::Impl {
  std::unique_ptr<TestCertificate> cert;
  std::unique_ptr<mirthvale::server::Server> server;
  std::unique_ptr<mirthvale::server::AnalyticsCollector> collector;
};

CollectorServer::CollectorServer() : CollectorServer(Options{}) {}

CollectorServer::CollectorServer(Options options) : impl_(std::make_unique<Impl>()) {
  mirthvale::server::ServerOptions serverOptions;
  if (options.tls) {
    impl_->cert = std::make_unique<TestCertificate>();
    serverOptions.certFile = impl_->cert->CertFile();
    serverOptions.keyFile = impl_->cert->KeyFile();
  }
  impl_->server = std::make_unique<mirthvale::server::Server>(serverOptions);
  // The time server answers the engine's clock, so the synchronised clock follows virtual time.
  impl_->server->Routes().Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
    res.set_content(text, "text/plain");
  });
  if (!options.euCountry.empty())
    mirthvale::server::EuCheckEndpoint::Register(*impl_->server, options.euCountry);
  impl_->collector = std::make_unique<mirthvale::server::AnalyticsCollector>(
      *impl_->server, mirthvale::server::CollectorOptions{":memory:", kKeys});
  if (impl_->server->Start() <= 0) throw std::runtime_error("the collector did not start");
  // The engine's HTTP client has to accept the test certificate; the setting is global, so the
  // destructor clears it again.
  if (impl_->cert) engine::Http::SetCaFile(impl_->cert->CertFile());
}

CollectorServer::~CollectorServer() {
  if (impl_->cert) engine::Http::SetCaFile("");
  impl_->collector.reset();
  impl_->server.reset();
}

std::vector<std::string> CollectorServer::Services() {
  std::vector<std::string> out;
  for (const auto& [service, key] : kKeys) out.push_back(service);
  return out;
}

size_t CollectorServer::StoredRecords() const { return impl_->collector->StoredRecords(); }

std::string CollectorServer::Url(const std::string& path) const { return impl_->server->Url(path); }

// The extra parameters must be bare JSON members without outer braces. Passing "x": "y" adds a
// comma and that pair inside params, while an empty string adds nothing.
void CollectorServer::Use(const std::string& extraIdParams) const {
  engine::Settings::Set("TimeServerUrl", impl_->server->Url("/timestamp.php"));
  engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, impl_->server->Url(""));
  engine::Settings::Set(Platform::AppAnalyticsClient::settingKey, kKeys.at("app-analytics"));
  engine::Settings::Set("KelvorinIdSettingsJson",
                        R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app",
                            "appsflyer_dev": "af-dev", "facebook_app_id": "fb-app")" +
                            (extraIdParams.empty() ? std::string() : ", " + extraIdParams) + "}}");
}

std::string CollectorServer::HeldText(const std::string& service, const std::string& deviceId) const {
  engine::HttpRequest r;
  r.url = impl_->server->Url("/analytics/" + service + "/records?device_id=" + deviceId);
  // An unknown service name throws here, as at() finds no key for it.
  r.headers = {{"X-Analytics-Key", kKeys.at(service)}};
  return Fetch(r).body;
}

std::vector<CollectorServer::Record> CollectorServer::Held(const std::string& service,
                                                           const std::string& deviceId) const {
  const std::string body = HeldText(service, deviceId);
  engine::JsonDocument doc;
  std::vector<Record> out;
  // An answer that cannot be read becomes one marker record with the body as its name, so it is
  // not mistaken for an empty list and the failing test shows what came back.
  if (!engine::Json::Parse(body, doc) || !doc.IsObject() || !doc.HasMember("records") ||
      !doc["records"].IsArray())
    return {{"<unreadable>", body, ""}};
  for (const auto& rec : doc["records"].GetArray()) {
    Record record{rec["kind"].GetString(), rec["name"].GetString(), ""};
    // Properties are kept as JSON text, and stay empty for a record that has none.
    if (rec.HasMember("properties")) record.properties = engine::Json::Write(rec["properties"]);
    out.push_back(record);
  }
  return out;
}

}  // namespace mvtest
