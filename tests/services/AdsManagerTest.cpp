/*
 * Plays the whole advert stack against a scripted local advert service on a virtual clock.
 * BootLoaded starts the game with a consent answer and a script for the service, then plays until
 * an interstitial and a rewarded video are both loaded. The tests show adverts, let seconds pass
 * with Play, and compare the callbacks gathered by Record, the requests the service received, the
 * log and the reported revenue. Since only Play moves the time, the seconds in each test form a
 * timeline that its checks depend on.
 */
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/io/Application.h"
#include "services/AdmobNetwork.h"
#include "services/KelvorinTestDevices.h"
#include "tests/services/AdsWorld.h"

namespace {

using Format = Platform::MobileAd::Format;
using Platform::MobileAds;

class AdsManagerTest : public mvtest::AdsWorld {
 protected:
  // Boots and plays until both roles have an advert.
  void BootLoaded(const char* consent = mvtest::kConsented, const Platform::MobileAdsScript& script = {}) {
    ASSERT_TRUE(BootWithAds(consent, script));
    ASSERT_TRUE(kit->Ads());
    ASSERT_TRUE(PlayUntil([&] { return kit->IsInterstitialLoaded() && kit->IsRewardedVideoLoaded(); }));
    Play(0.1);  // the handlers' work reaches the main thread
  }
  std::vector<std::string> calls;
  // Returns an action that appends the given name, so the order of callbacks can be compared as a
  // list. The action refers to the fixture and must not outlive it.
  Kelvorin::AdAction Record(const char* what) {
    return [this, what] { calls.push_back(what); };
  }
};

TEST_F(AdsManagerTest, InterstitialsKeepTheMinimalIntervalAndARewardedVideoRestartsIt) {
  BootLoaded(mvtest::kConsented, {.InterstitialDuration = 5, .RewardedDuration = 5});
  ASSERT_TRUE(kit->ShowInterstitial(Record("closed")));
  EXPECT_TRUE(MobileAds::CurrentShow());
  Play(20);  // closed after 5 s, the next one loaded 2 s later
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  // An advert is ready, so the refusal that follows can come only from the interval.
  ASSERT_TRUE(kit->IsInterstitialLoaded());
  EXPECT_FALSE(kit->ShowInterstitial(Record("refused")));  // 20 s after the first
  EXPECT_FALSE(MobileAds::CurrentShow());
  Play(11);
  ASSERT_TRUE(kit->ShowInterstitial(Record("closed")));  // 31 s after
  // Long enough for the interval after the second interstitial to pass. When the next refusal
  // comes, 31 + 20 = 51 s after it, only the video can be the cause.
  Play(31);

  // A rewarded video stamps the interval too: 20 s after it, no interstitial.
  kit->ShowRewardedVideoAd(Record("watched"), Record("video closed"));
  Play(20);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "closed", "watched", "video closed"}));
  EXPECT_FALSE(kit->ShowInterstitial(Record("refused")));
  Play(11);
  EXPECT_TRUE(kit->ShowInterstitial(Record("closed")));
  // A refused interstitial must not run its action, neither at once nor later.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("refused")), 0);
}

// The names are found by searching the class name for known parts. An empty or unknown class
// counts as "admob", since the main network then serves the advert itself.
TEST_F(AdsManagerTest, ServingNetworkShortNames) {
  struct Row {
    const char* adapterClass;
    const char* shortName;
  } rows[] = {
      {"", "admob"},
      {"Mediation.AdColonyAdapter", "adcolony"},
      {"Mediation.VungleAdapter", "vungle"},
      {"Mediation.EngineAdsAdapter", "engineads"},
      {"Mediation.IronSourceAdapter", "ironsource"},
      {"Mediation.FacebookAdapter", "facebook"},
      {"Mediation.TapjoyAdapter", "tapjoy"},
      {"Mediation.AppLovinAdapter", "applovin"},
      {"Mediation.SomeOtherAdapter", "admob"},
      {"Mediation.VungleFacebookAdapter", "vungle"},  // the first match in order wins
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.adapterClass);
    EXPECT_EQ(Kelvorin::AdmobNetwork::AdapterShortName(row.adapterClass), row.shortName);
  }
  // The name the service reports for the advert that filled reaches the log.
  BootLoaded(mvtest::kConsented, {.AdapterClassName = "Mediation.TapjoyAdapter"});
  EXPECT_EQ(LogCount("AdmobNetwork (tapjoy) rewarded loaded"), 1);
  EXPECT_EQ(LogCount("AdmobNetwork (tapjoy) interstitial loaded"), 1);
}

TEST_F(AdsManagerTest, ARewardThatCountsAtTheCloseIsGrantedAfterTheCloseCallback) {
  // In the second row the service reports the reward before the close, but this adapter's reward
  // is held back until the close callback has run. In the third the report itself arrives after
  // the close. The caller sees the same order in both.
  struct Case {
    const char* adapterClass;
    bool rewardAfterClose;
    std::vector<std::string> order;
  } cases[] = {
      {"", false, {"watched", "closed"}},
      {"Mediation.AppLovinAdapter", false, {"closed", "watched"}},
      {"", true, {"closed", "watched"}},  // a network that reports just after closing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.adapterClass) + (c.rewardAfterClose ? " reward after close" : ""));
    // A fresh engine for each row, so no loaded advert, running show or timer carries over; the
    // scene list has to be given again after it.
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    calls.clear();
    BootLoaded(mvtest::kConsented,
               {.AdapterClassName = c.adapterClass, .RewardAfterClose = c.rewardAfterClose});
    kit->ShowRewardedVideoAd(Record("watched"), Record("closed"));
    EXPECT_TRUE(kit->IsRewardedVideoShowing());
    // Outlasts the video at the script's default length, so both callbacks have run by now.
    Play(31);
    EXPECT_EQ(calls, c.order);
    EXPECT_FALSE(kit->IsRewardedVideoShowing());
  }
}

TEST_F(AdsManagerTest, PaidImpressionsAreReportedInTheirCurrency) {
  BootLoaded(mvtest::kConsented, {.InterstitialDuration = 5,
                                  .RewardedDuration = 5,
                                  .PaidValue = {Platform::AdValue::PrecisionType::Precise, 1234567, "EUR"}});
  // Both kinds of show accept empty actions; the revenue report does not depend on them.
  ASSERT_TRUE(kit->ShowInterstitial(nullptr));
  Play(6);
  kit->ShowRewardedVideoAd(nullptr, nullptr);
  Play(6);
  ASSERT_EQ(revenue.size(), 2u);
  // The reports come in the order of the shows, interstitial first.
  for (const auto& [r, type] :
       {std::pair{revenue[0], "af_interstitial"}, std::pair{revenue[1], "af_rewarded"}}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(r.format, type);
    EXPECT_EQ(r.title, type);
    EXPECT_EQ(r.network, "admob");
    // The service counts in millionths: 1234567 / 1000000 = 1.234567.
    EXPECT_DOUBLE_EQ(r.value, 1.234567);
    EXPECT_EQ(r.currency, "EUR");
    EXPECT_EQ(r.text, "Precision: Precise, Value: $1.234567 (1234567 micros), Currency: EUR");
  }
}

TEST_F(AdsManagerTest, RequestsCarryTheConsentAndTheTestDevices) {
  for (const char* consent : {mvtest::kConsented, mvtest::kNotConsented}) {
    // Compares pointers, not text, which works because the loop takes its values from these same
    // constants.
    const bool personalized = consent == mvtest::kConsented;
    SCOPED_TRACE(personalized ? "consented" : "not consented");
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    // Set after the engine starts and before the boot, so the requests pick it up. The list is
    // split at the comma and the space is dropped.
    engine::Settings::Set(Kelvorin::KelvorinTestDevices::settingAdmobTestDevices, "0123abcd, 4567ef01");
    // The log counts below are per pass, so lines from the pass before must go.
    engine::Log::ClearCaptured();
    BootLoaded(consent, {.RewardedDuration = 2});
    kit->ShowRewardedVideoAd(nullptr, nullptr);
    Play(5);  // closed, and the next video requested
    const auto requests = MobileAds::Requests();
    // One interstitial and two videos: the first video was shown and closed, which made the
    // network ask for another.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
      const bool interstitial = r.format == Format::Interstitial;
      EXPECT_EQ(r.unitId, interstitial ? "unit-i" : "unit-r");
      // The interstitial requests name the simulator ahead of the configured devices; the rewarded
      // ones carry the configured devices alone.
      const std::vector<std::string> devices =
          interstitial ? std::vector<std::string>{"SIMULATOR", "0123abcd", "4567ef01"}
                       : std::vector<std::string>{"0123abcd", "4567ef01"};
      EXPECT_EQ(r.request.TestDevices, devices);
      // With consent the entry is absent altogether, not set to "0".
      if (personalized)
        EXPECT_EQ(r.request.Extras.count("npa"), 0u);
      else
        EXPECT_EQ(r.request.Extras.at("npa"), "1");
    }
    EXPECT_EQ(LogCount("Request non-personalized interstitial"), personalized ? 0 : 1);
    EXPECT_EQ(LogCount("Request non-personalized rewarded"), personalized ? 0 : 2);
    const char* yes = personalized ? "1" : "0";
    const char* flag = personalized ? "true" : "false";
    // The list is compared in order. Only the consent values follow the player's answer; the two
    // entries saying that the GDPR applies stay "true" in both passes.
    EXPECT_EQ(MobileAds::ConsentSettings(), (std::vector<MobileAds::ConsentSetting>{
                                                {"IronSource", "consent", flag},
                                                {"AppLovin", "consent", flag},
                                                {"EngineAds", "consent", flag},
                                                {"AdColony", "gdpr_consent", yes},
                                                {"AdColony", "gdpr_required", "true"},
                                                {"Tapjoy", "user_consent", yes},
                                                {"Tapjoy", "subject_to_gdpr", "true"},
                                            }));
    EXPECT_EQ(MobileAds::InitializeCalls(), 1);
    EXPECT_TRUE(MobileAds::iOSAppPauseOnBackground());
    EXPECT_EQ(LogCount("Inited adapter: LocalMediation.MainAdapter = Ready / Ready"), 1);
  }
}

TEST_F(AdsManagerTest, LoadFailuresAreRetriedEveryThirtySecondsInOneChain) {
  // Both formats draw on the same six failures, so each fails three times and fills on its fourth
  // request.
  ASSERT_TRUE(BootWithAds(mvtest::kConsented, {.FailNext = 6}));
  Play(1);  // the service started, the first requests failing
  EXPECT_EQ(RequestsOf(Format::Interstitial), 1);
  EXPECT_EQ(RequestsOf(Format::Rewarded), 1);
  Play(30);
  // At 31 s there is still no second request, because the 30 s run from the failure, which came a
  // little after the request.
  EXPECT_EQ(RequestsOf(Format::Interstitial), 1);
  Play(3);  // 30 s after the failure
  EXPECT_EQ(RequestsOf(Format::Interstitial), 2);
  EXPECT_EQ(RequestsOf(Format::Rewarded), 2);
  // Ends at 102 s, after the retries due roughly 30 s apart. A second chain of retries running
  // alongside would push the counts above 4.
  Play(68);  // two more failures each, then both fill
  EXPECT_EQ(RequestsOf(Format::Interstitial), 4);
  EXPECT_EQ(RequestsOf(Format::Rewarded), 4);
  EXPECT_TRUE(kit->IsInterstitialLoaded());
  EXPECT_TRUE(kit->IsRewardedVideoLoaded());
  Play(100);  // nothing more once loaded
  EXPECT_EQ(RequestsOf(Format::Interstitial), 4);
  EXPECT_EQ(LogCount("AdmobNetwork interstitial failed to load"), 3);
  EXPECT_EQ(LogCount("AdmobNetwork rewarded ads failed to load"), 3);
}

TEST_F(AdsManagerTest, ARefusedShowCallsNothing) {
  // No request is ever filled, so there is nothing to show at any time.
  ASSERT_TRUE(BootWithAds(mvtest::kConsented, {.FillRate = 0}));
  Play(40);
  EXPECT_FALSE(kit->ShowInterstitial(Record("closed")));
  kit->ShowRewardedVideoAd(Record("watched"), Record("video closed"));
  EXPECT_FALSE(kit->IsRewardedVideoShowing());
  Play(60);
  // With no video loaded, not even the close action runs, unlike a loaded video that fails to
  // start.
  EXPECT_TRUE(calls.empty());
  // A show that never began must not leave the game paused.
  EXPECT_FALSE(engine::Application::isPaused());
}

// One show, one result: a second request while a video runs is refused for good (also after 10 s), the
// running video's reward goes to its own caller only, and a reward reported twice counts once.
TEST_F(AdsManagerTest, ARunningVideoKeepsItsCallbacksAndGrantsOnce) {
  BootLoaded(mvtest::kConsented, {.RewardedDuration = 30, .DuplicateReward = true});
  kit->ShowRewardedVideoAd(Record("first watched"), Record("first closed"));
  Play(15);
  EXPECT_TRUE(kit->IsRewardedVideoShowing());
  // Asked for 15 s into a 30 s video.
  kit->ShowRewardedVideoAd(Record("second watched"), Record("second closed"));
  // Runs to 35 s, past the end of the first video and 20 s after the second request, so a request
  // kept for later would have shown itself.
  Play(20);
  EXPECT_EQ(calls, (std::vector<std::string>{"first watched", "first closed"}));
  // The repeated report arrives when the show has already been rewarded, and is logged instead of
  // granted.
  EXPECT_EQ(LogCount("KelvorinRewardedWrapper: a reward without a running show is ignored"), 1);
  // The next video is a show of its own.
  ASSERT_TRUE(PlayUntil([&] { return kit->IsRewardedVideoLoaded(); }));
  kit->ShowRewardedVideoAd(Record("third watched"), nullptr);
  Play(31);
  EXPECT_EQ(calls.back(), "third watched");
  // Two entries from the first video and one from the third: its close action is empty, and its
  // own repeated reward adds nothing.
  EXPECT_EQ(calls.size(), 3u);
}

// A video asked for while an interstitial is on screen does not start: the caller's close runs and the
// wrapper is free for the next video.
TEST_F(AdsManagerTest, AVideoThatCannotStartEndsLikeAnEarlyClose) {
  BootLoaded(mvtest::kConsented, {.InterstitialDuration = 5, .RewardedDuration = 5});
  ASSERT_TRUE(kit->ShowInterstitial(nullptr));
  kit->ShowRewardedVideoAd(Record("watched"), Record("closed"));
  // Far shorter than either advert, so the close action comes from the failed start and not from
  // an advert ending.
  Play(0.3);
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  EXPECT_FALSE(kit->IsRewardedVideoShowing());
  // The interstitial lasts 5 s and is gone by now, leaving the screen free.
  Play(6);
  ASSERT_TRUE(kit->IsRewardedVideoLoaded());
  kit->ShowRewardedVideoAd(Record("watched"), Record("closed"));
  Play(6);
  // The first entry belongs to the failed start; the other two are the full course of the second
  // attempt, reward before close.
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "watched", "closed"}));
}

// The service's handlers only hand work to the main thread: nothing of the adapter calls the service
// from the service's thread, through a whole cycle of loads, shows, closes and retries.
TEST_F(AdsManagerTest, NoCallReachesTheServiceFromItsOwnThread) {
  BootLoaded(mvtest::kConsented, {.FailNext = 0, .InterstitialDuration = 3, .RewardedDuration = 3});
  ASSERT_TRUE(kit->ShowInterstitial(Record("closed")));
  Play(6);
  kit->ShowRewardedVideoAd(Record("watched"), nullptr);
  Play(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "watched"}));
  // The service counts calls made to it from any thread but the main one, so a load or show issued
  // directly inside a handler would raise this.
  EXPECT_EQ(MobileAds::OffMainThreadCalls(), 0);
  // Two for each format: the first load and the refill after the close. This shows the cycle
  // really ran, so the zero above means something.
  EXPECT_EQ(RequestsOf(Format::Interstitial), 2);
  EXPECT_EQ(RequestsOf(Format::Rewarded), 2);
}

}  // namespace
