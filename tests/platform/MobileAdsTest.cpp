/*
 * Drives rewarded adverts through load, show, payment, reward and close on stepped time and checks
 * what their handlers report. The handlers write to a locked Recorder from the service's thread;
 * Play steps the frames and waits for that thread to go idle, and the test then drains the events
 * with Take and compares them in order. A script set through MobileAds decides whether a load
 * fills, how long a show lasts and when the reward comes. Tests that run through several scripts
 * reset the service before each.
 */
#include "platform/MobileAds.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/io/Application.h"
#include "tests/support/World.h"

namespace {

using Platform::AdValue;
using Platform::MobileAds;
using Platform::MobileAdsScript;
using Platform::RewardedAd;

// What the handlers saw, and on which thread; they run on the service's thread.
struct Recorder {
  std::mutex lock;
  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  void Add(std::string e) {
    std::lock_guard hold(lock);
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  // Emptying the events lets each check see only what came since the last one. The thread ids are
  // kept, so entry 0 stays the thread of the very first handler.
  std::vector<std::string> Take() {
    std::lock_guard hold(lock);
    auto out = events;
    events.clear();
    return out;
  }
};

class MobileAdsTest : public mvtest::WorldTest {
 protected:
  // Frames of 0.1 s over `seconds`, each followed by the handlers then due.
  void Play(double seconds) {
    // The 1e-9 keeps rounding in the summed 0.1 from adding a step: Play(2.1) makes 21.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Step(0.1f);
      MobileAds::WaitIdle();
    }
  }
  // The handlers are attached before the caller gets the advert, so no event of a later load is
  // missed. OnAdFailedToShow is left unset; the test that needs it adds its own.
  std::shared_ptr<RewardedAd> Rewarded(const std::string& unit = "unit-r") {
    auto ad = RewardedAd::Create(unit);
    ad->OnAdLoaded = [this] { seen.Add("loaded"); };
    ad->OnAdFailedToLoad = [this](const std::string& e) { seen.Add("failed: " + e); };
    ad->OnPaidEvent = [this](const AdValue& v) {
      seen.Add("paid " + std::to_string(v.Value) + " " + v.CurrencyCode + " " + ToString(v.Precision));
    };
    ad->OnUserEarnedReward = [this](const Platform::AdReward&) { seen.Add("reward"); };
    ad->OnAdClosed = [this] { seen.Add("closed"); };
    return ad;
  }
  Recorder seen;
};

TEST_F(MobileAdsTest, ALoadFillsAfterTheDelayOnTheServiceThreadAndIsRecorded) {
  auto ad = Rewarded();
  ad->Load({{"SIMULATOR", "abc"}, {{"npa", "1"}}});
  // The default fill delay lies between these two checks: after 19 steps nothing has come, after
  // 21 the advert is loaded.
  Play(1.9);
  EXPECT_TRUE(seen.Take().empty());
  EXPECT_FALSE(ad->IsLoaded());
  Play(0.2);
  EXPECT_EQ(seen.Take(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_NE(seen.threads.at(0), std::this_thread::get_id());

  auto requests = MobileAds::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].unitId, "unit-r");
  EXPECT_EQ(requests[0].format, Platform::MobileAd::Format::Rewarded);
  EXPECT_EQ(requests[0].request.TestDevices, (std::vector<std::string>{"SIMULATOR", "abc"}));
  EXPECT_EQ(requests[0].request.Extras.at("npa"), "1");
}

TEST_F(MobileAdsTest, LoadsFailForUnknownUnitsScriptedFailuresAndNoFill) {
  struct Case {
    const char* name;
    MobileAdsScript script;
    std::string unit;
    std::vector<std::string> results;  // of three loads in a row
  } cases[] = {
      {"every unit known", {}, "u", {"loaded", "loaded", "loaded"}},
      {"empty unit",
       {},
       "",
       {"failed: Invalid unit id: ", "failed: Invalid unit id: ", "failed: Invalid unit id: "}},
      {"unknown unit",
       {.KnownUnits = {"other"}},
       "u",
       {"failed: Invalid unit id: u", "failed: Invalid unit id: u", "failed: Invalid unit id: u"}},
      {"fail the next two", {.FailNext = 2}, "u", {"failed: No fill.", "failed: No fill.", "loaded"}},
      {"no fill at all", {.FillRate = 0}, "u", {"failed: No fill.", "failed: No fill.", "failed: No fill."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MobileAds::Reset();
    MobileAds::SetScript(c.script);
    std::vector<std::string> results;
    for (int i = 0; i < 3; ++i) {
      // Each load uses a new advert, so a scripted failure count has to be kept by the service,
      // not by the advert: with FailNext = 2 the first two adverts fail and the third loads.
      auto ad = Rewarded(c.unit);
      ad->Load({});
      Play(2.1);
      for (auto& e : seen.Take()) results.push_back(e);
    }
    EXPECT_EQ(results, c.results);
  }
  // A fill rate between the ends fills some loads and not others.
  MobileAds::Reset();
  // On average 20 of the 40 loads fill at a rate of 0.5, and the bounds of 5 and 35 leave wide
  // room on both sides. The short delay of 0.1 s lets each load finish within one step.
  MobileAds::SetScript({.FillDelay = 0.1, .FillRate = 0.5});
  int filled = 0;
  for (int i = 0; i < 40; ++i) {
    auto ad = Rewarded();
    ad->Load({});
    Play(0.1);
    for (auto& e : seen.Take()) filled += e == "loaded";
  }
  EXPECT_GT(filled, 5);
  EXPECT_LT(filled, 35);
}

TEST_F(MobileAdsTest, AShowPausesTheApplicationPaysAtTheImpressionAndRewardsAtTheEnd) {
  MobileAds::SetScript(
      {.RewardedDuration = 30, .PaidValue = {AdValue::PrecisionType::Estimated, 1234567, "EUR"}});
  auto ad = Rewarded();
  ad->Load({});
  Play(2.1);
  seen.Take();
  ad->Show();
  // All three hold straight after Show, before a frame is stepped. Showing uses the advert up, so
  // it no longer counts as loaded.
  EXPECT_TRUE(engine::Application::isPaused());
  EXPECT_FALSE(engine::Application::isFocused());
  EXPECT_FALSE(ad->IsLoaded());
  Play(0.1);
  EXPECT_EQ(seen.Take(), std::vector<std::string>{"paid 1234567 EUR Estimated"});
  Play(10);
  ASSERT_TRUE(MobileAds::CurrentShow());
  // 10.1 of the 30 s have been played, which leaves 19.9; the tolerance allows for one step of 0.1
  // s either way.
  EXPECT_NEAR(MobileAds::CurrentShow()->secondsLeft, 19.9, 0.11);
  EXPECT_TRUE(seen.Take().empty());
  // Brings the time played since Show to 30.1 s, one step past the end.
  Play(20);
  EXPECT_EQ(seen.Take(), (std::vector<std::string>{"reward", "closed"}));
  EXPECT_FALSE(MobileAds::CurrentShow());
  // The application is expected to run again only after one more frame, not at the moment the
  // advert closes.
  Step();
  EXPECT_FALSE(engine::Application::isPaused());
  EXPECT_TRUE(engine::Application::isFocused());
}

TEST_F(MobileAdsTest, RewardTimingAndEarlyCloseFollowTheScript) {
  struct Case {
    const char* name;
    bool rewardAfterClose, duplicate, closeEarly;
    std::vector<std::string> end;
  } cases[] = {
      {"plain", false, false, false, {"reward", "closed"}},
      {"after close", true, false, false, {"closed", "reward"}},
      {"twice", false, true, false, {"reward", "reward", "closed"}},
      {"closed early", false, false, true, {"closed"}},
      {"closed early, reward after close", true, true, true, {"closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MobileAds::Reset();
    MobileAds::SetScript(
        {.RewardedDuration = 5, .RewardAfterClose = c.rewardAfterClose, .DuplicateReward = c.duplicate});
    auto ad = Rewarded();
    ad->Load({});
    Play(2.1);
    ad->Show();
    Play(1);
    // Drops the loaded and paid events, so that only those of the ending are compared.
    seen.Take();
    // Closing before the duration is over forfeits the reward, even when the script asks for a
    // late or a double one, as the last case does.
    if (c.closeEarly) {
      EXPECT_TRUE(MobileAds::CloseShowingAd());
    }
    // One of the 5 s has been played, so 4.1 more go one step past the end. After an early close,
    // a single step is enough to deliver the closed event.
    Play(c.closeEarly ? 0.1 : 4.1);
    EXPECT_EQ(seen.Take(), c.end);
    Play(5);  // the show's own end finds it closed
    EXPECT_TRUE(seen.Take().empty());
    EXPECT_FALSE(MobileAds::CloseShowingAd());
  }
}

TEST_F(MobileAdsTest, ADestroyedAdvertCallsNothingAndShowsNeedALoadedOne) {
  auto ad = Rewarded();
  ad->OnAdFailedToShow = [this](const std::string& e) { seen.Add("failed to show: " + e); };
  ad->Show();
  // The refusal is logged at once, while the handler's message is collected after the next step.
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Show of unit-r ignored"), 1);
  EXPECT_FALSE(engine::Application::isPaused());
  Play(0.1);
  EXPECT_EQ(seen.Take(), std::vector<std::string>{"failed to show: no loaded advert"});
  // One advert on screen at a time.
  auto first = Rewarded("unit-a"), second = Rewarded("unit-b");
  second->OnAdFailedToShow = ad->OnAdFailedToShow;
  first->Load({});
  second->Load({});
  Play(2.1);
  seen.Take();
  first->Show();
  second->Show();
  Play(0.1);
  EXPECT_EQ(seen.Take(), (std::vector<std::string>{"paid 1500 USD Precise",
                                                   "failed to show: another advert is on screen"}));
  // A refused show does not use the advert up; second could still be shown later.
  EXPECT_TRUE(second->IsLoaded());
  // Outlasts the show of first, whose closing events are then dropped so that they cannot be taken
  // for events of ad.
  Play(31);
  seen.Take();
  ad->Load({});
  // The load is still pending here. The 3 s that follow are longer than the fill delay of about 2
  // s, so a handler still attached would have been called by then.
  ad->Destroy();
  Play(3);
  EXPECT_TRUE(seen.Take().empty());
  EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(MobileAdsTest, InitialisationReportsTheAdaptersAndCallsOffTheMainThreadAreLogged) {
  std::vector<std::string> adapters;
  std::mutex lock;
  // The callback may run on another thread, so adapters is both written and read under the lock.
  MobileAds::Initialize([&](const std::vector<Platform::AdapterStatus>& statuses) {
    std::lock_guard hold(lock);
    for (auto& a : statuses) adapters.push_back(a.Name + "=" + ToString(a.InitializationState));
  });
  MobileAds::SetConsent("Partner", "consent", "1");
  Play(1);
  {
    std::lock_guard hold(lock);
    EXPECT_EQ(adapters, (std::vector<std::string>{"LocalMediation.MainAdapter=Ready",
                                                  "LocalMediation.PartnerAdapter=NotReady"}));
  }
  EXPECT_EQ(MobileAds::InitializeCalls(), 1);
  EXPECT_EQ(MobileAds::ConsentSettings(),
            (std::vector<MobileAds::ConsentSetting>{{"Partner", "consent", "1"}}));

  auto ad = Rewarded();
  std::thread other([&] { ad->Load({}); });
  // Joining first makes sure the call from the other thread is over before its count and its log
  // entry are read.
  other.join();
  EXPECT_EQ(MobileAds::OffMainThreadCalls(), 1);
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "MobileAds: Load called off the main thread"), 1);
}

}  // namespace
