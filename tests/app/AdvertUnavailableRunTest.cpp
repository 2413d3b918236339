// With the clock unsynchronised the whole game refuses rewarded videos: the player sees the toast and
// nothing is granted, although a video is loaded.
#include <gtest/gtest.h>

#include "foundation/IAdsWrapper.h"
#include "foundation/MessageModal.h"
#include "tests/app/AdvertWorld.h"

namespace {

class AdvertUnavailableRunTest : public mvtest::AdvertWorld {};

TEST_F(AdvertUnavailableRunTest, WithTheClockUnsyncedThePlayerSeesTheNotAvailableToast) {
  ASSERT_TRUE(BootGame(false));
  ASSERT_FALSE(Data::SyncTime::IsSynced());
  int granted = 0;
  Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
      "IncomeRate", [&] { ++granted; }, [&] { ++granted; });
  Step();
  auto toasts = UI::Modals::MessageModal::messages();
  ASSERT_EQ(toasts.size(), 1u);
  ASSERT_TRUE(toasts.front()->messageTitle() && toasts.front()->messageTitle()->Target());
  EXPECT_EQ(toasts.front()->messageTitle()->Target()->text(), "No video right now");
  Play(40);
  EXPECT_EQ(granted, 0);
  EXPECT_FALSE(Platform::MobileAds::CurrentShow());
}

}  // namespace
