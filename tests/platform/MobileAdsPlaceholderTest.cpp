/*
 * Renders the screen before an advert is loaded, after it is loaded, during the show and after its
 * end, and compares the images pixel by pixel. Play moves time in steps of 0.1 s and waits after
 * each for the advert service to go idle, so the picture is taken in a settled state.
 */
#include "platform/MobileAdsPlaceholder.h"

#include <gtest/gtest.h>

#include "engine/draw/FrameRenderer.h"
#include "engine/ui/Screen.h"
#include "platform/MobileAds.h"
#include "tests/support/World.h"

namespace {

using Platform::MobileAds;

class MobileAdsPlaceholderTest : public mvtest::WorldTest {
 protected:
  void Play(double seconds) {
    // The 1e-9 keeps rounding in the summed steps from adding one more: Play(1.5) makes 15 steps,
    // not 16.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Step(0.1f);
      MobileAds::WaitIdle();
    }
  }
  static int BrightPixels(const engine::RgbaImage& image) {
    int n = 0;
    for (const auto& p : image.pixels()) n += p.r > 200 && p.g > 200;
    return n;
  }
};

TEST_F(MobileAdsPlaceholderTest, AnAdvertOnScreenCoversTheFrameWithItsSecondsLeft) {
  const engine::RgbaImage before = engine::FrameRenderer::RenderScreen();
  ASSERT_FALSE(before.empty());
  auto ad = Platform::RewardedAd::Create("unit-r");
  ad->Load({});
  Play(2.1);
  EXPECT_EQ(engine::FrameRenderer::RenderScreen().pixels(), before.pixels());  // loaded, not shown

  ad->Show();
  const engine::RgbaImage at30 = engine::FrameRenderer::RenderScreen();
  EXPECT_EQ(at30.At(0, 0), (engine::Rgba8{24, 26, 32, 255}));
  EXPECT_GT(BrightPixels(at30), 50);  // the title and the seconds
  // Of the 30 s, 28.5 are left after this, which is displayed as 29.
  Play(1.5);
  const engine::RgbaImage at29 = engine::FrameRenderer::RenderScreen();
  EXPECT_NE(at29.pixels(), at30.pixels());  // 29 s left now
  EXPECT_EQ(at29.At(at29.width() - 1, at29.height() - 1), (engine::Rgba8{24, 26, 32, 255}));

  Play(30);
  EXPECT_EQ(engine::FrameRenderer::RenderScreen().pixels(), before.pixels());
}

}  // namespace
