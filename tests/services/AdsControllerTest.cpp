// The advert policy over the real advert wrapper, progress, boosts controller and shop with its store:
// the interstitial decision by buildings, purchases and the time since the last rewarded video, the
// remove-ads boost switching rewarded videos off and on, and the events that alone re-evaluate it.
#include "gameplay/AdsController.h"

#include <gtest/gtest.h>

#include "data/Boosts/Boost.h"
#include "engine/core/Resources.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/BoostsController.h"
#include "gameplay/ShopController.h"
#include "services/AdsWrapper.h"
#include "tests/gameplay/ShopWorld.h"

namespace {

using Gameplay::AdsController;
using Gameplay::AdsWrapper;
using Gameplay::ShopController;

constexpr double kHour = 3600;

class AdsControllerTest : public mvtest::ShopWorld {
 protected:
  void SetUp() override {
    ShopWorld::SetUp();
    Boost("AdsOffHour", R"({"type": "Data.Boosts.RemoveAds", "duration": 3600})");
    WriteAsset("Resources/Gameplay/AdsWrapper.json", R"({"type": "Gameplay.AdsWrapper"})");
    // One day, the limit that the policy cases below sit on either side of.
    WriteAsset("Resources/Gameplay/AdsController.json",
               R"({"type": "Gameplay.AdsController", "maxRewardedVideoStarve": 86400})");
  }

  AdsWrapper& Wrapper() {
    // The locator hands out the interface; the cast reaches the concrete wrapper, whose flags and
    // impression time the tests read and set.
    AdsWrapper* w = dynamic_cast<AdsWrapper*>(Common::AdsWrapperLocator::Get());
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // The game's start-up order: progress, boosts, the policy, the shop.
  AdsController& Start(int buildings) {
    Data::Progress& p = Model();
    const char* names[] = {"towerbase", "granary", "spire"};
    // The buildings are owned before the policy starts, so its first decision already counts them.
    // The array holds three names, so the argument must not exceed 3.
    for (int i = 0; i < buildings; ++i) p.OwnBuilding(names[i]);
    MakeBoosts()->Init(&p);
    AdsController* policy = AdsController::Instance();
    EXPECT_NE(policy, nullptr);
    policy->Init();
    ShopController::Instance()->Init();
    return *policy;
  }
  void LastVideoAgo(double seconds) {
    // Stored as whole seconds of the engine's clock. Tests call this before Start so that the
    // first decision sees it.
    Wrapper().SetRewardedVideoImpressionTime(static_cast<int>(engine::Clock::UtcNow() - seconds));
  }
  Data::Boosts::Boost* AdsOff() {
    return engine::Resources::Load<Data::Boosts::Boost>("Data/Boosts/AdsOffHour");
  }
  bool Interstitials() { return Wrapper().InterstitialAllowedFlag(); }
};

// One row of the policy table. The name becomes part of the test's name, so it may hold only
// letters and digits; an age of 1e9 seconds, over 31 years, serves as "never".
struct PolicyCase {
  const char* name;
  int buildings;
  double lastVideoAgo;
  int purchases;
  bool allowed;
};

class AdsPolicyTableTest : public AdsControllerTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(AdsPolicyTableTest, InterstitialsNeedTwoBuildingsNoPurchaseAndADayWithoutAVideo) {
  const PolicyCase& c = GetParam();
  // Saved before the policy starts, so it stands for a purchase made in an earlier session.
  engine::PlayerPrefs::SetInt("IAPsCount", c.purchases);
  LastVideoAgo(c.lastVideoAgo);
  Start(c.buildings);
  EXPECT_EQ(Interstitials(), c.allowed);
  // Holds in every row: buildings, purchases and the last video decide about interstitials only.
  EXPECT_TRUE(Wrapper().IsRewardedVideoAllowed());
}

// The limit is strict: a video exactly 86400 s ago still blocks interstitials, one 86401 s ago
// does not. Each refusing row fails a single condition, so none of them can hide behind another.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsPolicyTableTest,
    ::testing::Values(PolicyCase{"OneBuildingNeverAVideo", 1, 1e9, 0, false},
                      PolicyCase{"TwoBuildingsVideo23HoursAgo", 2, 23 * kHour, 0, false},
                      PolicyCase{"TwoBuildingsVideoExactlyADayAgo", 2, 86400, 0, false},
                      PolicyCase{"TwoBuildingsVideoADayAndASecondAgo", 2, 86401, 0, true},
                      PolicyCase{"ThreeBuildingsNeverAVideo", 3, 1e9, 0, true},
                      PolicyCase{"TwoBuildingsACountedPurchase", 2, 1e9, 1, false}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST_F(AdsControllerTest, TimeAloneChangesNothingTheNextEventDecidesAgain) {
  LastVideoAgo(23 * kHour);
  Start(2);
  EXPECT_FALSE(Interstitials());
  // The last video is now 25 hours old, past the limit, yet the flag must stay as the last
  // decision left it.
  engine::Clock::Advance(2 * kHour);
  Frames(10);
  EXPECT_FALSE(Interstitials()) << "the starve time is read only on an event";
  // Owning a building is one of the events the policy listens to. Two were enough already, so the
  // change comes from the elapsed time being read again.
  Model().OwnBuilding("spire");
  EXPECT_TRUE(Interstitials());
}

TEST_F(AdsControllerTest, APurchaseSwitchesInterstitialsOffForGood) {
  LastVideoAgo(2 * 86400);
  Start(2);
  ASSERT_TRUE(Interstitials());
  ShopController::Instance()->Purchase("gems");
  // The purchase is counted by the time this step is over, not assumed right after the call.
  Step();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IAPsCount", 0), 1);
  EXPECT_FALSE(Interstitials());
  engine::Clock::Advance(10 * 86400);
  // Ten days and a third building satisfy the other two conditions, so the purchase count alone
  // keeps interstitials off.
  Model().OwnBuilding("spire");
  EXPECT_FALSE(Interstitials());
}

TEST_F(AdsControllerTest, ARemoveAdsBoostTurnsRewardedVideosOffUntilItEnds) {
  LastVideoAgo(2 * 86400);
  AdsController& policy = Start(2);
  ASSERT_TRUE(Wrapper().IsRewardedVideoAllowed());
  std::vector<bool> announced;
  // Added after Start, so the list holds only what the boost causes. The checks look at the last
  // entry, because the same value may be announced more than once.
  Wrapper().OnRewardedVideoAllowed.AddListener([&](bool allowed) { announced.push_back(allowed); });

  ASSERT_TRUE(Gameplay::BoostsController::Instance()->Activate(AdsOff(), Common::Pledge::Free));
  EXPECT_TRUE(policy.IsBoostRemovesAds());
  EXPECT_FALSE(Wrapper().IsRewardedVideoAllowed());
  EXPECT_TRUE(Wrapper().BoostRemovesAdsFlag());
  ASSERT_FALSE(announced.empty());
  EXPECT_FALSE(announced.back());

  // The boost lasts 3600 s and the clock moves 3620 s. Its end is noticed only while frames run,
  // hence the stepping that follows.
  engine::Clock::Advance(kHour + 20);
  ASSERT_TRUE(StepUntil([&] { return Wrapper().IsRewardedVideoAllowed(); }, 1200, 0.1f));
  EXPECT_FALSE(policy.IsBoostRemovesAds());
  EXPECT_FALSE(Wrapper().BoostRemovesAdsFlag());
  EXPECT_TRUE(announced.back());
}

TEST_F(AdsControllerTest, BeforeItsFirstDecisionThePolicyAllowsNoInterstitialAndHonoursARunningRemoveAds) {
  // A saved progress with two buildings and a running remove-ads boost; the boosts controller and the shop
  // have not started yet.
  Data::Progress& p = Model();
  p.OwnBuilding("granary");
  p.OwnBuilding("spire");
  // Goes straight into the progress, as a loaded save would, without the boosts controller
  // activating it.
  p.AddBoost(dynamic_cast<Data::Boosts::TemporalBoost*>(AdsOff()));
  LastVideoAgo(2 * 86400);
  // The wrapper on its own lets interstitials through and asks for videos.
  ASSERT_TRUE(Interstitials());
  ASSERT_TRUE(Wrapper().IsRewardedVideoAllowed());
  // Getting the instance is enough to change the wrapper's answers, without Init and before any
  // decision. The checks above and below differ only by this line.
  AdsController* policy = AdsController::Instance();
  ASSERT_NE(policy, nullptr);
  EXPECT_FALSE(policy->HasDecided());
  EXPECT_FALSE(Interstitials());
  EXPECT_FALSE(Wrapper().IsRewardedVideoAllowed());
  EXPECT_TRUE(Wrapper().BoostRemovesAdsFlag());
}

TEST_F(AdsControllerTest, EachEventRunsThePolicyOnceHoweverOftenTheProgressAnnouncesItself) {
  // A balance table fetched from a port that refuses: the progress is ready only frames later, so the
  // policy's wait stays subscribed for good, and the progress announces itself again at each new copy.
  WriteAsset(
      "Resources/Data/Balance.json",
      R"({"type": "Data.Balance", "moneySoftInitial": 1000, "moneyHardInitial": 10, "fetchBehaviour": 2,
                 "timeout": 1})");
  // Must be set before the progress is first loaded, because loading it starts the fetch.
  engine::Settings::Set("BalanceTableUrl",
                        "http://127.0.0.1:" + std::to_string(offline->Port()) + "/balance");
  // Created before the progress, so the policy has to wait for it to become ready.
  AdsController* policy = AdsController::Instance();
  ASSERT_NE(policy, nullptr);
  Data::Progress* p = Data::Progress::Instance();
  ASSERT_NE(p, nullptr);
  ASSERT_FALSE(Common::InitFramework::IsInitialized(p));
  ASSERT_TRUE(PumpUntil([&] { return Common::InitFramework::IsInitialized(p) && p->CurrentState(); }));
  // Repeats the ready announcement twice. A policy that subscribed to the progress again each time
  // would answer one event several times.
  for (int i = 0; i < 2; ++i) Common::InitFramework::SetInitialized(p);
  int writes = 0;
  // Added after those announcements, so only the writes caused by the next building are counted.
  Wrapper().OnRewardedVideoAllowed.AddListener([&](bool) { ++writes; });
  p->OwnBuilding("granary");
  EXPECT_EQ(writes, 1);
}

}  // namespace
