// The player takes a boost for an advert in the whole game: the video fills and shows with the game
// paused, the boost is activated with the cause Ads when it was watched, and the time away pays no offline
// income.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/io/Application.h"
#include "engine/time/Clock.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "tests/app/AdvertWorld.h"
#include "tests/support/LoopbackServer.h"

namespace {

class AdvertBoostRunTest : public mvtest::AdvertWorld {
 protected:
  void SetUp() override {
    AdvertWorld::SetUp();
    time_.Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
      res.set_content(text, "text/plain");
    });
    time_.Start();
    engine::Settings::Set("TimeServerUrl", time_.Url("/timestamp.php"));
  }
  void TearDown() override {
    engine::Http::Shutdown();
    AdvertWorld::TearDown();
  }
  mvtest::LoopbackServer time_;
};

TEST_F(AdvertBoostRunTest, ABoostTakenForAnAdvertIsActivatedWithTheCauseAdsAndTheTripPaysNoOfflineIncome) {
  // Longer than the usual 60 s that pay nothing, shorter than the 90 s after an advert.
  Platform::MobileAds::SetScript({.RewardedDuration = 75});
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
}

}  // namespace
