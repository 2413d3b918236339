/*
 * Runs short linear tweens through a holder that keeps one sequence at a time. Replace stops the
 * held sequence, or completes it first on request, while Forget lets it run on without the holder.
 * The tests step frames and read the animated floats to see which sequences ran.
 */
#include <gtest/gtest.h>

#include "engine/time/Tween.h"
#include "foundation/CachedTween.h"
#include "tests/support/World.h"

namespace {

using engine::Tween;
using engine::Tweens;

class CachedTweenTest : public mvtest::WorldTest {
 protected:
  // The tween reads and writes the caller's float by reference, so that float must outlive the
  // tween. The same holds for the completion counter when one is given.
  Tween Move(float& value, float end, float seconds, int* completions = nullptr) {
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([completions] {
          if (completions) ++*completions;
        });
  }
};

TEST_F(CachedTweenTest, TwoReplacesInARowKillTheFirstBeforeTheSecondRuns) {
  Common::CachedTween badge;
  float first = 0, second = 0;
  int firstKills = 0;
  badge.Replace(Move(first, 10, 1).OnKill([&] { ++firstKills; }));
  badge.Replace(Move(second, 5, 1));
  EXPECT_EQ(firstKills, 1);
  // Thirty frames are about half of a one-second tween, so 120 frames leave ample time for it to
  // end.
  Frames(120);
  EXPECT_EQ(first, 0) << "the first never ran";
  EXPECT_FLOAT_EQ(second, 5);
  // Its end made the holder forget the sequence.
  EXPECT_FALSE(badge.IsHeld());
  EXPECT_FALSE(badge.cache().IsActive());
}

TEST_F(CachedTweenTest, ReplacingMayCompleteTheRunningSequenceFirst) {
  Common::CachedTween badge;
  float first = 0, second = 0;
  int completions = 0;
  badge.Replace(Move(first, 10, 1, &completions));
  Frames(30);  // half way
  EXPECT_GT(first, 2.f);
  EXPECT_LT(first, 8.f);
  badge.Replace(Move(second, 5, 1), true);
  // No frame has passed since Replace, so the jump to 10 and the completion callback both happened
  // inside that call.
  EXPECT_FLOAT_EQ(first, 10);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(badge.IsHeld());
  EXPECT_TRUE(badge.cache().IsActive());
  Frames(120);
  EXPECT_FLOAT_EQ(second, 5);
  EXPECT_FLOAT_EQ(first, 10);
}

TEST_F(CachedTweenTest, AForgottenSequenceRunsOnAndIsNotStoppedByTheNextReplace) {
  Common::CachedTween badge;
  float first = 0, second = 0;
  engine::Sequence kept = badge.Replace(Move(first, 10, 1));
  badge.Forget();
  EXPECT_FALSE(badge.IsHeld());
  badge.Replace(Move(second, 5, 0.5f));
  EXPECT_TRUE(kept.IsActive());
  // Forty frames finish the half-second tween but not the one-second one, which ends during the
  // next forty, while the third is held.
  Frames(40);
  // The second ended first; the first's later end must not make the holder drop anything new.
  EXPECT_FLOAT_EQ(second, 5);
  float third = 0;
  badge.Replace(Move(third, 1, 10));
  Frames(40);
  EXPECT_FLOAT_EQ(first, 10);
  EXPECT_TRUE(badge.IsHeld());
  EXPECT_TRUE(badge.cache().IsActive());
}

TEST_F(CachedTweenTest, AHolderThatIsGoneIsNotTouchedByItsSequenceEnding) {
  float value = 0;
  {
    // The holder dies at the end of this block with its tween still running. The float lives
    // outside, so the setter stays valid, and reaching 3 shows that the sequence was not killed.
    Common::CachedTween badge;
    badge.Replace(Move(value, 3, 0.2f));
  }
  Frames(30);
  EXPECT_FLOAT_EQ(value, 3);
}

}  // namespace
