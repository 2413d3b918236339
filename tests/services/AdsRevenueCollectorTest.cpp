// A paid advert reaches every started analytics service through the fan-out: the stand-in server's
// collector holds the advert's revenue, in its currency, from each of the four services.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "platform/AnalyticsClient.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "server/AnalyticsCollector.h"
#include "services/AnalyticsManager.h"
#include "tests/services/AdsWorld.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Platform::MobileAds;

class AdsRevenueCollectorTest : public mvtest::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    mirthvale::server::ServerOptions options;
    options.certFile = cert.CertFile();
    options.keyFile = cert.KeyFile();
    server = std::make_unique<mirthvale::server::Server>(options);
    collector = std::make_unique<mirthvale::server::AnalyticsCollector>(
        *server, mirthvale::server::CollectorOptions{":memory:", kKeys});
    ASSERT_GT(server->Start(), 0);
    engine::Http::SetCaFile(cert.CertFile());
    engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, server->Url(""));
    engine::Settings::Set(Platform::AppAnalyticsClient::settingKey, "app-key");
  }
  void TearDown() override {
    engine::Http::Shutdown();
    collector.reset();
    AdsWorld::TearDown();
  }
  // The raw records the collector holds for this device from `service`.
  std::string Held(const std::string& service) {
    const std::string device = service == "product-analytics"
                                   ? Platform::ProductAnalyticsClient::Instance().DeviceId()
                                   : engine::Application::deviceUniqueIdentifier();
    engine::HttpRequest r;
    r.url = server->Url("/analytics/" + service + "/records?device_id=" + device);
    r.headers = {{"X-Analytics-Key", kKeys.at(service)}};
    return mvtest::Fetch(r).body;
  }

  inline static const std::map<std::string, std::string> kKeys = {{"product-analytics", "amp-key"},
                                                                  {"attribution", "af-dev"},
                                                                  {"social", "fb-app"},
                                                                  {"app-analytics", "app-key"}};
  mvtest::TestCertificate cert;
  std::unique_ptr<mirthvale::server::Server> server;
  std::unique_ptr<mirthvale::server::AnalyticsCollector> collector;
};

TEST_F(AdsRevenueCollectorTest, ThePaidImpressionReachesEveryStartedService) {
  engine::Settings::Set(
      Kelvorin::KelvorinIDSettings::settingJson,
      R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app", "appsflyer_dev": "af-dev",
                            "facebook_app_id": "fb-app", "admob_interstitial_main": "unit-i",
                            "admob_rewarded_main": "unit-r"}})");
  MobileAds::SetScript(
      {.RewardedDuration = 5, .PaidValue = {Platform::AdValue::PrecisionType::Precise, 1234567, "EUR"}});
  StoreRecord(mvtest::kConsented);
  kit = Boot();
  ASSERT_TRUE(kit);
  ASSERT_TRUE(PumpUntil([&] { return kit->IsRewardedVideoLoaded(); }, 20, 0.1f));
  ASSERT_EQ(kit->Analytics()->Wrappers().size(), 5u);  // the four services and the native library
  kit->ShowRewardedVideoAd(nullptr, nullptr);
  ASSERT_TRUE(
      PumpUntil([&] { return !kit->IsRewardedVideoShowing() && !MobileAds::CurrentShow(); }, 20, 0.1f));
  // A pause sends what the clients hold.
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  ASSERT_TRUE(PumpUntil([] { return engine::Http::InFlight() == 0 && engine::MainThread::Pending() == 0; }));
  // The product-analytics revenue carries no currency of its own; the others name it.
  for (const auto& [service, key] : kKeys) {
    const std::string held = Held(service);
    EXPECT_NE(held.find("1.234567"), std::string::npos) << service << ": " << held;
    if (service != "product-analytics") {
      EXPECT_NE(held.find("EUR"), std::string::npos) << service << ": " << held;
    }
  }
  EXPECT_NE(Held("product-analytics").find(R"("kind":"revenue","name":"af_rewarded")"), std::string::npos);
}

}  // namespace
