// The player takes a boost for an advert in the whole game: the video fills and shows with the game
// paused, the boost is activated with the cause Ads when it was watched, and the time away pays no offline
// income; the collector of the stand-in server holds the advert's revenue from every started service.
#include <gtest/gtest.h>

#include <memory>

#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/time/Clock.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "platform/ProductAnalyticsClient.h"
#include "tests/app/AdvertWorld.h"
#include "tests/support/CollectorServer.h"

namespace {

class AdvertBoostRunTest : public mvtest::AdvertWorld {
 protected:
  // The stand-in server with its analytics collector and a time server that answers the virtual clock.
  void SetUp() override {
    AdvertWorld::SetUp();
    server_ = std::make_unique<mvtest::CollectorServer>(mvtest::CollectorServer::Options{.tls = true});
    server_->Use(R"("admob_interstitial_main": "unit-i", "admob_rewarded_main": "unit-r")");
  }
  void TearDown() override {
    engine::Http::Shutdown();
    server_.reset();
    AdvertWorld::TearDown();
  }
  // The raw records the collector holds for this device from `service`.
  std::string Held(const std::string& service) {
    return server_->HeldText(service, service == "product-analytics"
                                          ? Platform::ProductAnalyticsClient::Instance().DeviceId()
                                          : engine::Application::deviceUniqueIdentifier());
  }

  std::unique_ptr<mvtest::CollectorServer> server_;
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
  for (const std::string& service : mvtest::CollectorServer::Services()) {
    const std::string held = Held(service);
    EXPECT_NE(held.find("1.234567"), std::string::npos) << service << ": " << held;
  }
  // The product-analytics revenue carries the advert spot of the request.
  EXPECT_NE(Held("product-analytics").find(R"("place":"IncomeRate")"), std::string::npos);
}

}  // namespace
