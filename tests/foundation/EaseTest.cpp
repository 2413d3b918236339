/*
 * Checks easing formulas and spline curves at points where the result is known: their ends,
 * midpoints and values far outside the usual range. The formulas are plain functions of time,
 * while a spline also takes a duration and can be turned into a one-argument ease.
 */
#include <gtest/gtest.h>

#include "foundation/Ease.h"
#include "foundation/EaseSpline.h"

namespace {

using Common::Ease;
using Common::EaseSpline;

TEST(EaseTest, FormulasStartAtZeroAndEndAtOne) {
  for (float force : {0.f, 1.f, 1.70158f, 4.f}) {
    EXPECT_FLOAT_EQ(Ease::BackOut(0, force), 0) << force;
    EXPECT_FLOAT_EQ(Ease::BackOut(1, force), 1) << force;
  }
  // At the midpoint 0.5 squared gives 0.25, and the ease-out mirrors it as 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(Ease::EaseIn(0.5f), 0.25f);
  EXPECT_FLOAT_EQ(Ease::EaseOut(0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Ease::EaseOut(1), 1);
  EXPECT_NEAR(Ease::ElasticOut(0, 0.3f, 5), 0, 1e-6);
  EXPECT_NEAR(Ease::ElasticOut(10, 0.3f, 5), 1, 1e-6);
}

TEST(EaseTest, BackOutOvershootsMoreWithMoreForce) {
  EXPECT_LT(Ease::BackOut(0.8f, 0), 1.f);  // no force: a plain ease
  EXPECT_LT(Ease::BackOut(0.8f, 1), 1.f);  // the curve flattens at 1 and only passes it from force 1 on
  float weak = Ease::BackOut(0.8f, 2), strong = Ease::BackOut(0.8f, 4);
  EXPECT_GT(weak, 1.f);
  EXPECT_GT(strong, weak);
}

TEST(EaseTest, SaturateAtInfinityPassesThroughItsFarPoint) {
  struct Case {
    float farT, farValue;
  };
  // Each case gives a time and the value due at that time. With {100, 0.25} the curve is only a
  // quarter of the way up at 100, yet above 0.99 at a million, and still short of 1.
  for (auto c : {Case{10, 0.5f}, Case{3, 0.9f}, Case{100, 0.25f}}) {
    EXPECT_FLOAT_EQ(Ease::SaturateAtInfinity(c.farT, c.farT, c.farValue), c.farValue) << c.farT;
    EXPECT_FLOAT_EQ(Ease::SaturateAtInfinity(0, c.farT, c.farValue), 0);
    EXPECT_GT(Ease::SaturateAtInfinity(1e6f, c.farT, c.farValue), 0.99f);
    EXPECT_LT(Ease::SaturateAtInfinity(1e6f, c.farT, c.farValue), 1.f);
  }
}

TEST(EaseSplineTest, SineLoopSwingsOutAndBackAndScalesWithDuration) {
  const EaseSpline& s = EaseSpline::SineLoop;
  EXPECT_FLOAT_EQ(s.Evaluate(0, 1), 0);
  EXPECT_NEAR(s.Evaluate(1, 1), 0, 1e-6);
  EXPECT_NEAR(s.Evaluate(0.5f, 1), 0, 1e-6);
  EXPECT_NEAR(s.Evaluate(0.25f, 1), 0.974279f, 1e-5);
  EXPECT_NEAR(s.Evaluate(0.75f, 1), -0.974279f, 1e-5);
  // Time 1 of duration 4 is the fraction 0.25, so both sides read the same point of the curve.
  EXPECT_FLOAT_EQ(s.Evaluate(1, 4, 9, 9), s.Evaluate(0.25f, 1));  // amplitude and period change nothing
}

TEST(EaseSplineTest, TheCurveIsNotClampedOutsideItsDuration) {
  EaseSpline s(0, 0, 1, 1);  // smoothstep-like
  EXPECT_FLOAT_EQ(s.Evaluate(0.5f, 1), 0.5f);
  // At u = 2 this is 12 - 16 = -4, where clamping to the end would have given 1.
  EXPECT_FLOAT_EQ(s.Evaluate(2, 1), -4);  // 3u² − 2u³ at u = 2
  EXPECT_FLOAT_EQ(s.AsEase()(0.25f), s.Evaluate(0.25f, 1));
}

}  // namespace
