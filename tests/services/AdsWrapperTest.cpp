/*
 * Checks when the game's advert wrapper lets an interstitial or a rewarded video show, and what it
 * counts, stores and grants around each one. The tests boot the kit over the scripted mediation
 * service, call the wrapper found through the locator, then advance virtual time so that adverts
 * open, end and close. Recorded handlers append to one shared list, so a test can compare the
 * exact order of the calls. A rewarded video shows only on a synchronised clock, which is why
 * those tests call Sync before they move the time or ask for a video.
 */
#include "services/AdsWrapper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "data/SyncTime.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "foundation/ModalInput.h"
#include "services/AmplitudeAnalytics.h"
#include "services/Analytics.h"
#include "tests/services/AdsWorld.h"
#include "tests/services/Toasts.h"
#include "tests/support/LoopbackServer.h"

namespace {

using Gameplay::AdsWrapper;
using Gameplay::Analytics;
using Platform::MobileAds;

class AdsWrapperTest : public mvtest::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
  void TearDown() override {
    // Requests stop while the loopback server still exists and the server goes last, so no request
    // outlives what it talks to. In tests that never call Sync the pointer is null and the reset
    // does nothing.
    engine::Http::Shutdown();
    AdsWorld::TearDown();
    time_.reset();
  }
  // Looked up anew on each call, so a test that restarts the engine gets the present wrapper. The
  // result is null when the locator answers nothing or an object of another type.
  AdsWrapper* Wrapper() { return dynamic_cast<AdsWrapper*>(Common::AdsWrapperLocator::Get()); }
  // The kit with both adverts loaded.
  void BootLoaded(const Platform::MobileAdsScript& script = {.RewardedDuration = 10}) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and
    // fails at its own checks.
    ASSERT_TRUE(BootWithAds(mvtest::kConsented, script));
    ASSERT_TRUE(PlayUntil([&] { return kit->IsInterstitialLoaded() && kit->IsRewardedVideoLoaded(); }));
    Play(0.1);
  }
  // The clock synchronised with a loopback time server that answers the device time.
  void Sync() {
    // The route is in place before the server starts, and the address is stored before Init, which
    // needs it to ask for the time. The answer is in seconds with three decimals, so the
    // synchronised time keeps its fraction.
    time_ = std::make_unique<mvtest::LoopbackServer>();
    time_->Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
      res.set_content(text, "text/plain");
    });
    time_->Start();
    engine::Settings::Set("TimeServerUrl", time_->Url("/timestamp.php"));
    Data::SyncTime::Init();
    ASSERT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
  }
  size_t Toasts() { return mvtest::ToastCount(); }
  std::vector<std::string> calls;
  // The handler keeps the pointer, not a copy of the text, so pass string literals, which outlive
  // any stored handler.
  Common::IAdsWrapper::Action Record(const char* what) {
    return [this, what] { calls.push_back(what); };
  }
  std::unique_ptr<mvtest::LoopbackServer> time_;
};

TEST_F(AdsWrapperTest, TheServicesLayerAnswersTheDoorWithTheWrapperAsset) {
  AdsWrapper* wrapper = Wrapper();
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper, AdsWrapper::Instance());
  // Enabled with a full wait: no interstitial in the first 150 s.
  EXPECT_DOUBLE_EQ(wrapper->InterstitialAllowTime(), engine::Time::unscaledTime() + 150);
}

TEST_F(AdsWrapperTest, TheCooldownShortensWithTheComboDownToTheRangesStart) {
  // The expected values lie on a straight line, 150 - 120 * combo / threshold, with the fraction
  // held between 0 and 1. A combo of 6 out of 12 gives 150 - 60 = 90, while 20 stops at 30 and -4
  // at 150.
  struct Case {
    int threshold, combo;
    float cooldown;
  } cases[] = {
      {12, 0, 150},  {12, 6, 90}, {12, 12, 30}, {12, 20, 30},
      {12, -4, 150}, {0, 0, 30},  {0, 5, 30},   {-3, 0, 30},  // no threshold: the shortest wait, never a NaN
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("threshold " + std::to_string(c.threshold) + ", combo " + std::to_string(c.combo));
    // Each case restarts the engine and writes its own asset before the first lookup, so the
    // wrapper is made with this case's threshold and not the previous one.
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    WriteAsset("Resources/Gameplay/AdsWrapper.json",
               R"({"type": "Gameplay.AdsWrapper", "interstitialCooldownRange": {"min": 30, "max": 150},
                   "interstitialMinCooldownCombo": )" +
                   std::to_string(c.threshold) + "}");
    engine::PlayerPrefs::SetInt(AdsWrapper::keyInterstitialComboCount, c.combo);
    ASSERT_TRUE(Wrapper());
    EXPECT_FLOAT_EQ(Wrapper()->InterstitialCooldown(), c.cooldown);
  }
}

TEST_F(AdsWrapperTest, ARewardedRequestResetsTheComboAndShowsTheToastWhenNoVideoCanShow) {
  // No kit, then a kit with a video but an unsynchronised clock.
  for (bool withKit : {false, true}) {
    SCOPED_TRACE(withKit ? "clock not synchronised" : "no services kit");
    if (withKit) BootLoaded();
    engine::PlayerPrefs::SetInt(AdsWrapper::keyInterstitialComboCount, 5);
    // Both passes share one world, so the toast of the first may still be counted; only the
    // difference tells about this request.
    const size_t before = Toasts();
    Wrapper()->ShowRewardedVideo("Collection", Record("success"), Record("fail"));
    EXPECT_EQ(Wrapper()->InterstitialComboCount(), 0);
    EXPECT_EQ(Toasts(), before + 1);
    EXPECT_EQ(mvtest::NewestToastTitle(), "No video right now");
    // Longer than the 10 s video of the default script, so a late reward or close would still land
    // in the list.
    Play(15);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(MobileAds::CurrentShow());
  }
}

TEST_F(AdsWrapperTest, WithRewardedVideosSwitchedOffTheRewardComesAtOnceAndNothingIsCounted) {
  std::vector<bool> allowed;
  Wrapper()->OnRewardedVideoAllowed.AddListener([&](bool value) { allowed.push_back(value); });
  Wrapper()->SetRewardedVideoAllowed(false);
  // The repeated value is deliberate: listeners hear of each call, not just of a change.
  Wrapper()->SetRewardedVideoAllowed(false);
  EXPECT_EQ(allowed, (std::vector<bool>{false, false}));
  engine::PlayerPrefs::SetInt(AdsWrapper::keyInterstitialComboCount, 5);
  // Neither a kit nor a synchronised clock exists here, yet the reward comes, so the switch is
  // decided before both are looked at.
  Wrapper()->ShowRewardedVideo("DecorModal", Record("success"), Record("fail"));
  EXPECT_EQ(calls, std::vector<std::string>{"success"});
  EXPECT_EQ(Analytics::AdRewardedCount(), 0);
  EXPECT_EQ(Wrapper()->RewardedVideoImpressionTime(), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("DecorModal_ads"));
  // Still 5, unlike a refused request, which clears the combo.
  EXPECT_EQ(Wrapper()->InterstitialComboCount(), 5);
  EXPECT_EQ(Toasts(), 0u);
}

TEST_F(AdsWrapperTest, InterstitialsFollowThePolicyTheBoostAndWhatTheKitShowed) {
  BootLoaded({.InterstitialDuration = 3});
  AdsWrapper* wrapper = Wrapper();
  // A remove-ads boost refuses even a forced interstitial.
  wrapper->SetInterstitialAllowed(true, true);
  EXPECT_FALSE(wrapper->IsInterstitialAllowed(true));
  wrapper->ShowInterstitial(true);
  EXPECT_EQ(LogCount("AdsWrapper: Showing interstitial is disallowed"), 1);
  EXPECT_FALSE(MobileAds::CurrentShow());
  // Not forced, the cooldown refuses; forced, it shows and counts.
  wrapper->SetInterstitialAllowed(true, false);
  EXPECT_FALSE(wrapper->IsInterstitialAllowed(false));
  wrapper->ShowInterstitial(true);
  EXPECT_TRUE(MobileAds::CurrentShow());
  EXPECT_EQ(wrapper->InterstitialComboCount(), 1);
  // One shown interstitial already shortens the next wait: with a threshold of 12 it is 150 - 120
  // * 1 / 12 = 140.
  EXPECT_DOUBLE_EQ(wrapper->InterstitialAllowTime(), engine::Time::unscaledTime() + 140);
  Play(6);  // closed, the next one loaded
  ASSERT_TRUE(kit->IsInterstitialLoaded());
  // The kit's own interval refuses the next one: nothing is counted.
  wrapper->ShowInterstitial(true);
  EXPECT_FALSE(MobileAds::CurrentShow());
  EXPECT_EQ(wrapper->InterstitialComboCount(), 1);
  EXPECT_EQ(LogCount("AdsWrapper: the interstitial did not show"), 1);
}

TEST_F(AdsWrapperTest, AVideoWatchedToTheEndGrantsAndCountsInOrder) {
  Sync();
  BootLoaded();
  engine::Clock::SetUtcNow(std::floor(engine::Clock::UtcNow()) + 0.75);  // fractions are dropped
  AdsWrapper* wrapper = Wrapper();
  wrapper->OnRewardedVideoWillSuccess.AddListener(Record("will succeed"));
  wrapper->OnRewardedVideoSuccess.AddListener(Record("succeeded"));
  double deviceTimeAtSuccess = 0, unscaledAtSuccess = 0;
  engine::PlayerPrefs::SetInt(AdsWrapper::keyInterstitialComboCount, 3);
  wrapper->ShowRewardedVideo(
      "Collection",
      [&] {
        calls.push_back("success");
        deviceTimeAtSuccess = Data::SyncTime::DeviceTime();
        unscaledAtSuccess = engine::Time::unscaledTime();
      },
      Record("closed"));
  // No frame has run since the request, so the combo is cleared when the video is asked for, not
  // when it ends.
  EXPECT_EQ(wrapper->InterstitialComboCount(), 0);
  const auto& requested = Kelvorin::AmplitudeAnalytics::impressionEventDataParameters();
  ASSERT_TRUE(requested);
  const Kelvorin::AnalyticsValue* place = requested->Find("place");
  ASSERT_TRUE(place);
  EXPECT_EQ(Kelvorin::ToText(*place), "Collection");
  Play(11);
  EXPECT_EQ(calls, (std::vector<std::string>{"will succeed", "success", "succeeded", "closed"}));
  EXPECT_EQ(Analytics::AdRewardedCount(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Collection_ads"), 1);
  // Proves that the success time had a fraction; with a whole number the next check could not tell
  // a floor from a plain copy.
  EXPECT_NE(deviceTimeAtSuccess, std::floor(deviceTimeAtSuccess));
  EXPECT_EQ(wrapper->RewardedVideoImpressionTime(), static_cast<int>(std::floor(deviceTimeAtSuccess)));
  EXPECT_DOUBLE_EQ(wrapper->InterstitialAllowTime(), unscaledAtSuccess + 150);  // the combo was reset
  // The 10 s video ends about a second before the 11 s of play do, so the whole seconds since the
  // reward are 0 or 1.
  EXPECT_GE(wrapper->RewardedVideoStarveDuration(), 0);
  EXPECT_LE(wrapper->RewardedVideoStarveDuration(), 1);
}

TEST_F(AdsWrapperTest, AVideoClosedBeforeItsEndGrantsNothing) {
  Sync();
  BootLoaded();
  Wrapper()->OnRewardedVideoSuccess.AddListener(Record("succeeded"));
  Wrapper()->ShowRewardedVideo("Collection", Record("success"), Record("closed"));
  Play(3);
  // Three seconds into a ten-second video, before the reward is due; the play that follows lets
  // the close handler arrive.
  ASSERT_TRUE(MobileAds::CloseShowingAd());
  Play(3);
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  EXPECT_EQ(Analytics::AdRewardedCount(), 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Collection_ads"));
  EXPECT_EQ(Wrapper()->RewardedVideoImpressionTime(), 0);
}

TEST_F(AdsWrapperTest, WholeSecondTimesStayInRangeAfter2038) {
  Sync();
  BootLoaded();
  engine::Clock::SetUtcNow(4.1e9);  // the year 2099
  // Nothing is stored yet, so the wait counts from 0: 4.1e9 s is more than 2147483647 and is held
  // there.
  EXPECT_EQ(Wrapper()->RewardedVideoStarveDuration(), INT_MAX);
  Wrapper()->ShowRewardedVideo("Collection", Record("success"), nullptr);
  Play(11);
  ASSERT_EQ(calls, std::vector<std::string>{"success"});
  EXPECT_EQ(Wrapper()->RewardedVideoImpressionTime(), INT_MAX);
  // A stored time past the clock gives a negative wait, not a wrapped one.
  Wrapper()->SetRewardedVideoImpressionTime(INT_MAX);
  engine::Clock::SetUtcNow(-3e9);
  // -3e9 - 2147483647 is about -5.1e9, below the smallest int, so the result stops at that end.
  EXPECT_EQ(Wrapper()->RewardedVideoStarveDuration(), INT_MIN);
}

}  // namespace
