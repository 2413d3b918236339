/*
 * Checks float and int ranges whose ends may be given in either order: interpolation and its
 * inverse, clamping, and random picks. The random tests seed the generator first, so their samples
 * repeat from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "engine/util/Random.h"
#include "foundation/FloatRange.h"
#include "foundation/IntRange.h"

namespace {

using Common::FloatRange;
using Common::IntRange;

TEST(FloatRangeTest, EndsInEitherOrderAndClampedInterpolation) {
  FloatRange r(8, 2);
  EXPECT_EQ(r.Min(), 2);
  EXPECT_EQ(r.Max(), 8);
  struct Case {
    float t, lerp;
  };
  // Interpolation runs from the smaller end, not the first argument: t = 0 gives 2, and t = 0.5
  // gives 2 + 0.5 * 6 = 5.
  for (auto c : {Case{0, 2}, Case{0.5f, 5}, Case{1, 8}, Case{-1, 2}, Case{3, 8}})
    EXPECT_FLOAT_EQ(r.Lerp(c.t), c.lerp) << c.t;
  struct Inverse {
    float v, t;
  };
  for (auto c : {Inverse{2, 0}, Inverse{5, 0.5f}, Inverse{8, 1}, Inverse{-10, 0}, Inverse{20, 1}})
    EXPECT_FLOAT_EQ(r.InverseLerp(c.v), c.t) << c.v;
  // A range narrower than 1/4096 has no inside.
  EXPECT_EQ(FloatRange(3, 3).InverseLerp(3), 0);
  // At this width even the upper end maps to 0, while 1/1024 below is wide enough to reach 1.
  EXPECT_EQ(FloatRange(1, 1 + 1.f / 8192).InverseLerp(1 + 1.f / 8192), 0);
  EXPECT_FLOAT_EQ(FloatRange(1, 1 + 1.f / 1024).InverseLerp(1 + 1.f / 1024), 1);
}

TEST(FloatRangeTest, RandomPicksStayInside) {
  engine::Random::InitState(7);
  FloatRange r(-1.5f, 2.5f);
  float lo = 10, hi = -10;
  for (int i = 0; i < 2000; ++i) {
    float v = r.GetRandom();
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The picks must also spread out: of 2000 samples over a width of 4, about 50 should fall in
  // each outer band of 0.1.
  EXPECT_LT(lo, -1.4f);
  EXPECT_GT(hi, 2.4f);
  EXPECT_EQ(FloatRange(3, 3).GetRandom(), 3);
}

TEST(IntRangeTest, RandomIncludesBothEndsAndClampLimits) {
  engine::Random::InitState(11);
  IntRange r(5, 2);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(r.GetRandom());
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(r.Clamp(-7), 2);
  EXPECT_EQ(r.Clamp(4), 4);
  EXPECT_EQ(r.Clamp(99), 5);
  EXPECT_EQ(IntRange(3, 3).GetRandom(), 3);
}

TEST(IntRangeTest, RangesReachingTheLargestIntStayInside) {
  engine::Random::InitState(3);
  std::set<int> top;
  // Both ends are included, and INT_MAX + 1 as an exclusive limit would overflow an int.
  for (int i = 0; i < 200; ++i) top.insert(IntRange(INT_MAX - 1, INT_MAX).GetRandom());
  EXPECT_EQ(top, (std::set<int>{INT_MAX - 1, INT_MAX}));
  std::set<int> signs;
  // This span holds 2^32 values, one more than a 32-bit unsigned can express.
  for (int i = 0; i < 200; ++i) signs.insert(IntRange(INT_MIN, INT_MAX).GetRandom() < 0 ? -1 : 1);
  EXPECT_EQ(signs, (std::set<int>{-1, 1}));
}

}  // namespace
