/*
 * Boots the kit from a stored consent answer and checks what follows: which analytics and advert
 * networks start, when the game scene loads, which facade the locator hands out and how callbacks
 * from other threads reach the main one. Consent record, ids and system level are read while the
 * kit starts, so they have to be set before Boot(). Tests that boot more than once restart the
 * engine in between and set the build list again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MainThread.h"
#include "engine/time/Time.h"
#include "foundation/DummyPlugin.h"
#include "foundation/KelvorinLocator.h"
#include "platform/SocialClient.h"
#include "services/AnalyticsManager.h"
#include "services/KelvorinIDSettings.h"
#include "services/SettingsSDK.h"
#include "tests/services/KitWorld.h"

namespace {

using Kelvorin::AnalyticsNetwork;
using Kelvorin::KelvorinLocator;
using Kelvorin::KelvorinPlugin;
using Kelvorin::SettingsSDK;
using Net = std::vector<AnalyticsNetwork>;

// Answered before: no dialog, the kit starts at once.
constexpr const char* kPersonalized =
    R"({"AskState":2,"ShowPersonalized":true,"UnderLaw":false,"UserAge":0,"Country":"US"})";
// Answered as well, with the same AskState, but personalized adverts were refused.
constexpr const char* kRefused =
    R"({"AskState":2,"ShowPersonalized":false,"UnderLaw":true,"UserAge":0,"Country":"DE"})";

class KelvorinPluginTest : public mvtest::KitWorld {};

TEST_F(KelvorinPluginTest, TheAnalyticsQueueFollowsConsentAndTheSystemLevel) {
  // Going from level 21 to 20 drops Amplitude alone and leaves the others in order; a refusal
  // leaves just the kit's own network.
  struct Case {
    const char* record;
    const char* level;  // null: unreadable, taken as 21
    Net queue;
  } cases[] = {
      {kPersonalized,
       nullptr,
       {AnalyticsNetwork::Amplitude, AnalyticsNetwork::Kelvorin, AnalyticsNetwork::Facebook,
        AnalyticsNetwork::Firebase, AnalyticsNetwork::AppsFlyer}},
      {kRefused, nullptr, {AnalyticsNetwork::Kelvorin}},
      {kPersonalized,
       "20",
       {AnalyticsNetwork::Kelvorin, AnalyticsNetwork::Facebook, AnalyticsNetwork::Firebase,
        AnalyticsNetwork::AppsFlyer}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " level " + (c.level ? c.level : "unreadable"));
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    // The log counts below are per run, so lines of the previous row have to go first.
    engine::Log::ClearCaptured();
    StoreRecord(c.record);
    if (c.level) engine::Settings::Set("AndroidSdkLevel", c.level);
    KelvorinPlugin* kit = Boot();
    ASSERT_TRUE(kit->IsInited());
    EXPECT_EQ(SettingsSDK::GetAnalyticsNetworksQueue(), c.queue);
    EXPECT_EQ(LogCount(std::string("Android SDK is ") + (c.level ? c.level : "21")), 2);
    Net started;
    for (auto* w : kit->Analytics()->Wrappers()) started.push_back(w->GetType());
    EXPECT_EQ(started, c.queue);  // each started once, in queue order
  }
}

TEST_F(KelvorinPluginTest, AdvertsNeedTheMainInterstitialUnit) {
  // A rewarded unit alone is not enough: without the main interstitial unit even the rewarded
  // queue stays empty.
  engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson,
                        R"({"params": {"admob_rewarded_main": "ca-rew-1"}})");
  StoreRecord(kPersonalized);
  KelvorinPlugin* kit = Boot();
  EXPECT_EQ(LogCount("<color=red>Init SDK without ADS!</color>"), 1);
  // "without ADS" does not contain "with ADS", so this count is not disturbed by the line checked
  // above.
  EXPECT_EQ(LogCount("Init SDK with ADS!"), 0);
  EXPECT_TRUE(SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Rewarded)->empty());
  EXPECT_FALSE(kit->IsRewardedVideoLoaded());

  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
  engine::Settings::Set(
      Kelvorin::KelvorinIDSettings::settingJson,
      R"({"params": {"admob_interstitial_main": "ca-int-1", "admob_rewarded": "ca-rew-2"}})");
  Boot();
  EXPECT_EQ(LogCount("Init SDK with ADS!"), 1);
  using Ads = std::vector<Kelvorin::AdNetwork>;
  // One unit id per advert type puts Admob in that type's queue; no banner id was given, so the
  // banner queue is empty.
  EXPECT_EQ(*SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Interstitial),
            Ads{Kelvorin::AdNetwork::Admob});
  EXPECT_EQ(*SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Rewarded),
            Ads{Kelvorin::AdNetwork::Admob});
  EXPECT_TRUE(SettingsSDK::GetAdsNetworksQueue(SettingsSDK::AdTypes::Banner)->empty());
}

TEST_F(KelvorinPluginTest, ASecondKitObjectDestroysItselfAndTheFirstKeepsServing) {
  StoreRecord(kPersonalized);
  KelvorinPlugin* kit = Boot();
  engine::Ref<KelvorinPlugin> first(kit);
  auto* other = engine::GameObject::Create("AnotherKit")->AddComponent<KelvorinPlugin>();
  // The raw pointer dangles once the duplicate has destroyed itself; the Ref turns false instead
  // and can still be asked.
  engine::Ref<KelvorinPlugin> second(other);
  Step();
  EXPECT_FALSE(second);
  ASSERT_TRUE(first);
  EXPECT_EQ(KelvorinPlugin::Current(), first.get());
  EXPECT_EQ(KelvorinLocator::getPlugin(), static_cast<Kelvorin::IKelvorin*>(first.get()));
  // Still one start-up line, so the duplicate went away without starting the kit a second time.
  EXPECT_EQ(LogCount("Init SDK without ADS!"), 1);
}

TEST_F(KelvorinPluginTest, TheGameSceneLoadsOnceTheSocialServiceReportsOrAfterFiveSeconds) {
  // The silent pass goes first, so the flag set in the other pass cannot reach it.
  for (bool reports : {false, true}) {
    SCOPED_TRACE(reports ? "the social service reports" : "the social service never reports");
    engine::Engine::Init(
        {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::SceneManager::SetBuildList({"Scenes/First", "Scenes/Game"});
    StoreRecord(kPersonalized);
    Boot();
    Frames(60);
    // Reported after 60 frames, about one second in; the load has to follow within the next 5
    // frames, long before the time limit.
    if (reports) Platform::SocialClient::SetInitialized(true);
    Frames(5);
    EXPECT_EQ(GameLoaded(), reports);
    Frames(225);  // 290 frames, 4.83 s in all: still waiting unless it reported
    EXPECT_EQ(GameLoaded(), reports);
    // 360 frames in all, 6 s: past the five-second limit, so the scene is loaded even without a
    // report.
    Frames(70);
    EXPECT_TRUE(GameLoaded());
    EXPECT_NE(engine::FindObjectOfType<KelvorinPlugin>(), nullptr);  // kept across the load
  }
}

TEST_F(KelvorinPluginTest, NothingLoadsWhenTheFirstSceneIsTheLast) {
  engine::SceneManager::SetBuildList({"Scenes/First"});
  StoreRecord(kPersonalized);
  Boot();
  // About 6.7 s, longer than the five-second wait, so an attempt to load a next scene would have
  // shown by now.
  Frames(400);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "First");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, "Scene"), 0);
}

TEST_F(KelvorinPluginTest, ARunStartedInTheGameSceneGetsTheDoNothingFacadeAfterOneWarning) {
  engine::SceneManager::LoadScene("Scenes/Game");
  Kelvorin::IKelvorin* facade = KelvorinLocator::getPlugin();
  ASSERT_NE(dynamic_cast<Kelvorin::DummyPlugin*>(facade), nullptr);
  EXPECT_FALSE(facade->IsInterstitialLoaded());
  EXPECT_FALSE(facade->IsRewardedVideoLoaded());
  EXPECT_EQ(facade->GetReferrer(), "");
  bool ran = false;
  // The facade drops the callback rather than keeping it for a later kit, so ran stays false.
  facade->ExecuteWithDelay(0, [&] { ran = true; });
  facade->SendEvent("level_up", AnalyticsNetwork::Amplitude);
  Frames(10);
  EXPECT_FALSE(ran);
  // Asked again before the warnings are counted: the second call gives a do-nothing facade too,
  // but must not warn again.
  EXPECT_NE(dynamic_cast<Kelvorin::DummyPlugin*>(KelvorinLocator::getPlugin()), nullptr);
  EXPECT_EQ(LogCount(engine::LogLevel::Warning,
                     "Kelvorin SDK not configured properly at this scene. Create dummy."),
            1);

  // The do-nothing facade is not kept: once a kit object exists, the next call finds it.
  StoreRecord(kPersonalized);
  auto* kit = engine::GameObject::Create("KelvorinPlugin")->AddComponent<KelvorinPlugin>();
  EXPECT_EQ(KelvorinLocator::getPlugin(), static_cast<Kelvorin::IKelvorin*>(kit));
}

TEST_F(KelvorinPluginTest, ExecuteWithDelayRunsEveryCallbackOnceOnTheMainThreadInALaterFrame) {
  StoreRecord(kPersonalized);
  KelvorinPlugin* kit = Boot();
  constexpr int kThreads = 4, kEach = 1000;
  // Sized up front and indexed by id, so threads write to separate elements and nothing is
  // reallocated under them.
  std::vector<int> ranFrame(kThreads * kEach, -1);
  std::vector<int> calls(kThreads * kEach, 0);
  std::atomic<int> offMainThread{0};
  std::atomic<int> handedIn{0};
  std::mutex framesLock;
  std::vector<int> handedFrame(kThreads * kEach, -1);
  // A copy for the workers, refreshed after each Step(). It can lag behind the real frame during a
  // step but is not ahead of it.
  std::atomic<int> frameNow{engine::Time::frameCount()};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Ids do not overlap between threads: thread 2 with i = 5 gets 2005.
        const int id = t * kEach + i;
        {
          std::lock_guard lock(framesLock);
          // Noted before the hand-in; afterwards the callback might already have run.
          handedFrame[id] = frameNow.load();
        }
        kit->ExecuteWithDelay(0, [&, id] {
          if (!engine::MainThread::IsMainThread()) offMainThread++;
          calls[id]++;
          ranFrame[id] = engine::Time::frameCount();
        });
        // Counted after the hand-in, so once the total reaches 4000 every callback is in the
        // queue.
        handedIn++;
      }
    });
  }
  // Frames run while the threads hand callbacks in.
  while (handedIn.load() < kThreads * kEach) {
    Step();
    frameNow = engine::Time::frameCount();
  }
  for (auto& th : threads) th.join();
  // Runs what was handed in during the last step. The callbacks refer to locals of this test, so
  // they have to be finished before it returns.
  Frames(3);

  EXPECT_EQ(offMainThread.load(), 0);
  for (int id = 0; id < kThreads * kEach; ++id) {
    ASSERT_EQ(calls[id], 1) << id;
    EXPECT_GT(ranFrame[id], handedFrame[id]) << id;
  }

  // A callback that hands in another gets it in a later frame, never in the same one.
  int outerFrame = -1, innerFrame = -1;
  kit->ExecuteWithDelay(0, [&] {
    outerFrame = engine::Time::frameCount();
    kit->ExecuteWithDelay(0, [&] { innerFrame = engine::Time::frameCount(); });
  });
  Frames(6);
  ASSERT_GT(outerFrame, 0);
  // An inner callback that did not run leaves -1 here and fails this check too.
  EXPECT_GT(innerFrame, outerFrame);
}

}  // namespace
