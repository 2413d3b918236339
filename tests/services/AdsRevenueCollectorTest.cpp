// A paid advert reaches every started analytics service through the fan-out: the stand-in server's
// collector holds the advert's revenue, in its currency, from each of the four services.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "platform/ProductAnalyticsClient.h"
#include "services/AnalyticsManager.h"
#include "tests/services/AdsWorld.h"
#include "tests/support/CollectorServer.h"

namespace {

using Platform::MobileAds;

class AdsRevenueCollectorTest : public mvtest::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    server = std::make_unique<mvtest::CollectorServer>(mvtest::CollectorServer::Options{.tls = true});
  }
  void TearDown() override {
    engine::Http::Shutdown();
    server.reset();
    AdsWorld::TearDown();
  }
  // The raw records the collector holds for this device from `service`.
  std::string Held(const std::string& service) {
    return server->HeldText(service, service == "product-analytics"
                                         ? Platform::ProductAnalyticsClient::Instance().DeviceId()
                                         : engine::Application::deviceUniqueIdentifier());
  }

  std::unique_ptr<mvtest::CollectorServer> server;
};

TEST_F(AdsRevenueCollectorTest, ThePaidImpressionReachesEveryStartedService) {
  server->Use(R"("admob_interstitial_main": "unit-i", "admob_rewarded_main": "unit-r")");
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
  for (const std::string& service : mvtest::CollectorServer::Services()) {
    const std::string held = Held(service);
    EXPECT_NE(held.find("1.234567"), std::string::npos) << service << ": " << held;
    if (service != "product-analytics") {
      EXPECT_NE(held.find("EUR"), std::string::npos) << service << ": " << held;
    }
  }
  EXPECT_NE(Held("product-analytics").find(R"("kind":"revenue","name":"af_rewarded")"), std::string::npos);
}

}  // namespace
