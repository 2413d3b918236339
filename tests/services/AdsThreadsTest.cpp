// The mediation service's handlers arrive on its own thread (std::thread inside the service) while the
// frames run on the main thread without waiting for them: what reaches game code runs on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "tests/services/AdsWorld.h"

namespace {

using Platform::MobileAds;

class AdsThreadsTest : public mvtest::AdsWorld {};

TEST_F(AdsThreadsTest, HandlersFromTheServiceThreadReachGameCodeOnTheMainThreadWhileFramesRun) {
  ASSERT_TRUE(BootWithAds(
      mvtest::kConsented,
      {.FillDelay = 0.3, .InterstitialDuration = 0.5, .RewardedDuration = 0.5, .DuplicateReward = true}));
  const std::thread::id main = std::this_thread::get_id();
  int rewards = 0, closes = 0, offMain = 0;
  constexpr int rounds = 6;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(PumpUntil([&] { return kit->IsRewardedVideoLoaded(); }, 10, 0.1f));
    kit->ShowRewardedVideoAd(
        [&] {
          ++rewards;
          offMain += std::this_thread::get_id() != main;
        },
        [&] {
          ++closes;
          offMain += std::this_thread::get_id() != main;
        });
    ASSERT_TRUE(PumpUntil([&] { return closes == round + 1; }, 10, 0.1f));
    if (kit->IsInterstitialLoaded()) kit->ShowInterstitial(nullptr);
  }
  PumpUntil([] { return !MobileAds::CurrentShow(); }, 10, 0.1f);
  EXPECT_EQ(rewards, rounds);  // each reported twice, granted once
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(MobileAds::OffMainThreadCalls(), 0);
  EXPECT_GE(revenue.size(), static_cast<size_t>(rounds));
}

}  // namespace
