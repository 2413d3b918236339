// The player takes a boost for an advert in the whole game: the video fills and shows with the game
// paused, the boost is activated with the cause Ads when it was watched, and the time away pays no offline
// income; the collector of the stand-in server holds the advert's revenue from every started service.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/time/Clock.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "platform/AnalyticsClient.h"
#include "platform/AppAnalyticsClient.h"
#include "platform/ProductAnalyticsClient.h"
#include "server/AnalyticsCollector.h"
#include "server/ServerApp.h"
#include "tests/app/AdvertWorld.h"
#include "tests/support/LoopbackServer.h"

namespace {

class AdvertBoostRunTest : public mvtest::AdvertWorld {
 protected:
  // The stand-in server with its analytics collector and a time server that answers the virtual clock.
  void SetUp() override {
    AdvertWorld::SetUp();
    mirthvale::server::ServerOptions options;
    options.certFile = cert_.CertFile();
    options.keyFile = cert_.KeyFile();
    server_ = std::make_unique<mirthvale::server::Server>(options);
    server_->Routes().Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
      res.set_content(text, "text/plain");
    });
    collector_ = std::make_unique<mirthvale::server::AnalyticsCollector>(
        *server_, mirthvale::server::CollectorOptions{":memory:", kKeys});
    ASSERT_GT(server_->Start(), 0);
    engine::Http::SetCaFile(cert_.CertFile());
    engine::Settings::Set("TimeServerUrl", server_->Url("/timestamp.php"));
    engine::Settings::Set(Platform::AnalyticsClient::settingCollectorUrl, server_->Url(""));
    engine::Settings::Set(Platform::AppAnalyticsClient::settingKey, "app-key");
    engine::Settings::Set(
        "KelvorinIdSettingsJson",
        R"({"params": {"amplitude": "amp-key", "appsflyer_key": "af-app", "appsflyer_dev": "af-dev",
                              "facebook_app_id": "fb-app", "admob_interstitial_main": "unit-i",
                              "admob_rewarded_main": "unit-r"}})");
  }
  void TearDown() override {
    engine::Http::Shutdown();
    engine::Http::SetCaFile("");
    collector_.reset();
    AdvertWorld::TearDown();
  }
  // The raw records the collector holds for this device from `service`.
  std::string Held(const std::string& service) {
    const std::string device = service == "product-analytics"
                                   ? Platform::ProductAnalyticsClient::Instance().DeviceId()
                                   : engine::Application::deviceUniqueIdentifier();
    engine::HttpRequest r;
    r.url = server_->Url("/analytics/" + service + "/records?device_id=" + device);
    r.headers = {{"X-Analytics-Key", kKeys.at(service)}};
    return mvtest::Fetch(r).body;
  }

  inline static const std::map<std::string, std::string> kKeys = {{"product-analytics", "amp-key"},
                                                                  {"attribution", "af-dev"},
                                                                  {"social", "fb-app"},
                                                                  {"app-analytics", "app-key"}};
  mvtest::TestCertificate cert_;
  std::unique_ptr<mirthvale::server::Server> server_;
  std::unique_ptr<mirthvale::server::AnalyticsCollector> collector_;
};

TEST_F(AdvertBoostRunTest, ABoostTakenForAnAdvertIsActivatedWithTheCauseAdsAndTheTripPaysNoOfflineIncome) {
  // Longer than the usual 60 s that pay nothing, shorter than the 90 s after an advert.
  Platform::MobileAds::SetScript(
      {.RewardedDuration = 75, .PaidValue = {Platform::AdValue::PrecisionType::Precise, 1234567, "EUR"}});
  ASSERT_TRUE(BootGame(true));
  auto* kit = Kelvorin::KelvorinPlugin::Current();
  std::vector<std::string> revenue;
  kit->OnImpressionTrackedEvent.AddListener([&](std::string format, std::string, double, std::string,
                                                std::string, std::string) { revenue.push_back(format); });

  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Data::Boosts::Boost* boost = nullptr;
  ASSERT_TRUE(boosts->TryGet("IncomeRateDouble", boost));
  std::vector<Data::Boosts::Boost*> boosted;
  boosts->OnBoosted.AddListener([&](Data::Boosts::Boost* b) { boosted.push_back(b); });
  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  income->MarkOfflineIncomeReceived();

  // What the boost dialog does when the player picks the advert.
  Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
      boost->TypeName(), [&] { boosts->Activate(boost, Common::Pledge::Ads); }, nullptr);
  EXPECT_TRUE(engine::Application::isPaused());
  Play(40);
  EXPECT_TRUE(engine::Application::isPaused());
  EXPECT_FALSE(engine::Application::isFocused());
  EXPECT_TRUE(boosted.empty());
  Play(36);

  EXPECT_FALSE(engine::Application::isPaused());
  ASSERT_EQ(boosted, std::vector<Data::Boosts::Boost*>{boost});
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  ASSERT_TRUE(boosts->TryGet(boost, usage));
  EXPECT_EQ(usage->GetCount(Common::Pledge::Ads), 1);
  EXPECT_EQ(income->OfflineIgnoreDuration(), Gameplay::IncomeController::offlineIgnoreDurationMax);
  EXPECT_FALSE(income->OfflineIncome().IsAny());
  EXPECT_EQ(revenue, std::vector<std::string>{"af_rewarded"});

  // The advert's revenue reached every started analytics service (a pause sends what the clients hold).
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  ASSERT_TRUE(PumpUntil([] { return engine::Http::InFlight() == 0 && engine::MainThread::Pending() == 0; }));
  for (const auto& [service, key] : kKeys) {
    const std::string held = Held(service);
    EXPECT_NE(held.find("1.234567"), std::string::npos) << service << ": " << held;
  }
  // The product-analytics revenue carries the advert spot of the request.
  EXPECT_NE(Held("product-analytics").find(R"("place":"IncomeRate")"), std::string::npos);
}

}  // namespace
