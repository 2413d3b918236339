// Tweens ride the frame loop in scaled or unscaled time, and a new world drops them.
#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
class FrameTweenTest : public mvtest::WorldTest {};
}  // namespace

TEST_F(FrameTweenTest, FramesMoveTweensInTheirOwnTime) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f).SetEase(Ease::Linear);
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0.5f);
  Frames(5, 0.1f);
  EXPECT_NEAR(scaled, 0.25f, 1e-5);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5);
  engine::Engine::Init({.virtualClock = true});
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}
