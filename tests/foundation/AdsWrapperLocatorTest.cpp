/*
 * Checks what the locator hands out with and without a registered wrapper. Get() returns a usable
 * object in both cases: a fallback that reports nothing available and answers a rewarded request
 * with a toast, or the registered wrapper. A registration ends when its owner object is destroyed
 * or when Unregister is called, and the fallback then answers again.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/MessageModal.h"
#include "foundation/ModalInput.h"
#include "tests/support/ScreenTest.h"

namespace {

using Common::AdsWrapperLocator;

// A wrapper that answers every rewarded request with success, to tell it apart from the do-nothing door.
class GrantingWrapper final : public Common::IAdsWrapper {
 public:
  void Init() override {}
  void SetInterstitialAllowed(bool, bool) override {}
  bool IsRewardedVideoAllowed() const override { return false; }
  void SetRewardedVideoAllowed(bool) override {}
  bool IsInterstitialAllowed(bool) override { return true; }
  void ShowInterstitial(bool) override {}
  float InterstitialCooldown() override { return 1; }
  int InterstitialComboCount() override { return 0; }
  void ResetInterstitialAllowTime() override {}
  // Success is reported inside the call itself, so the test can check its counter without stepping
  // a frame. The failure callback is ignored and may be null.
  void ShowRewardedVideo(const std::string&, Action onSuccess, Action) override { onSuccess(); }
  // The fallback returns false here, which is how the tests tell the two apart.
  bool IsRewardedVideoAvailable() override { return true; }
  int RewardedVideoImpressionTime() override { return 0; }
  int RewardedVideoStarveDuration() override { return 0; }
};

class AdsWrapperLocatorTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
    engine::GameObject::Create("ModalInput")->AddComponent<Common::UI::ModalInput>();
  }
};

TEST_F(AdsWrapperLocatorTest, WithoutAWrapperNothingIsAvailableAndARewardedRequestShowsTheToast) {
  Common::IAdsWrapper* door = AdsWrapperLocator::Get();
  EXPECT_FALSE(door->IsRewardedVideoAvailable());
  EXPECT_FALSE(door->IsInterstitialAllowed(true));
  // Both callbacks raise the same counter, so zero after the step means that neither success nor
  // failure was reported.
  int calls = 0;
  door->ShowRewardedVideo(
      "Collection", [&] { ++calls; }, [&] { ++calls; });
  Step();
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(UI::Modals::MessageModal::messages().size(), 1u);
  auto* toast = UI::Modals::MessageModal::messages().front().get();
  ASSERT_TRUE(toast->messageTitle() && toast->messageTitle()->Target());
  EXPECT_EQ(toast->messageTitle()->Target()->text(), "No video right now");
}

TEST_F(AdsWrapperLocatorTest, ARegisteredWrapperAnswersWhileItsOwnerLives) {
  GrantingWrapper wrapper;
  engine::GameObject* owner = engine::GameObject::Create("Owner");
  AdsWrapperLocator::Register(&wrapper, owner);
  int granted = 0;
  AdsWrapperLocator::Get()->ShowRewardedVideo(
      "Collection", [&] { ++granted; }, nullptr);
  EXPECT_EQ(granted, 1);
  engine::Destroy(owner);
  // The check comes after a step, so that the destruction of the owner has taken effect.
  Step();
  EXPECT_FALSE(AdsWrapperLocator::Get()->IsRewardedVideoAvailable());  // the do-nothing door again
  // This second owner stays alive, so only Unregister can explain the return of the fallback.
  AdsWrapperLocator::Register(&wrapper, engine::GameObject::Create("Owner"));
  AdsWrapperLocator::Unregister(&wrapper);
  EXPECT_FALSE(AdsWrapperLocator::Get()->IsRewardedVideoAvailable());
}

}  // namespace
