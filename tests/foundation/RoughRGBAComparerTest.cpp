/*
 * Checks a comparer that rounds each colour channel to a limited number of steps and packs the
 * steps into one integer key. The bit count given at construction fixes both the number of steps
 * and the place of each channel in the key, so near colours compare equal and hash alike. The last
 * test uses it as both hash and equality of a map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "foundation/RoughRGBAComparer.h"

namespace {

using Common::RoughRGBAComparer;
using engine::Color;

TEST(RoughRGBAComparerTest, BitCountsAreClampedToOneToEight) {
  struct Case {
    int bits, ratio, shift;
  };
  for (auto c :
       {Case{0, 1, 1}, Case{-3, 1, 1}, Case{1, 1, 1}, Case{2, 3, 2}, Case{8, 255, 8}, Case{9, 255, 8}}) {
    // The ratio is the highest step, 2^bits - 1, and the shift is the clamped bit count: 2 bits
    // give 3 and 2, while 9 is held to 8 and gives 255 and 8.
    RoughRGBAComparer cmp(c.bits);
    EXPECT_EQ(cmp.ratio(), c.ratio) << c.bits;
    EXPECT_EQ(cmp.shift(), c.shift) << c.bits;
  }
}

TEST(RoughRGBAComparerTest, ColoursRoundingToTheSameStepsAreEqual) {
  struct Case {
    int bits;
    Color a, b;
    bool equal;
  };
  const Case cases[] = {
      // Two bits: steps of a third; 0.5 × 3 = 1.5 rounds to the even 2, 0.49 × 3 to 1.
      {2, {0.2f, 0.5f, 0.9f, 1}, {0.3f, 0.55f, 0.85f, 0.95f}, true},
      {2, {0.5f, 0, 0, 1}, {0.49f, 0, 0, 1}, false},
      {2, {0.1f, 0, 0, 1}, {0.16f, 0, 0, 1}, true},
      {2, {0.1f, 0, 0, 1}, {0.17f, 0, 0, 1}, false},
      // Eight bits tell steps of 1/255 apart, not less.
      {8, {0.5f, 0.5f, 0.5f, 1}, {0.5f + 1 / 1024.f, 0.5f, 0.5f, 1}, true},
      {8, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f + 2 / 255.f, 1}, false},
      // A component past the ends counts as the end, instead of spilling into its neighbour.
      {8, {1.5f, 0, 0, 1}, {1, 0, 0, 1}, true},
      {8, {-0.2f, 0, 0, 1}, {0, 0, 0, 1}, true},
      {8, {std::nanf(""), 0, 0, 1}, {0, 0, 0, 1}, true},
  };
  for (const auto& c : cases) {
    RoughRGBAComparer cmp(c.bits);
    EXPECT_EQ(cmp.Equals(c.a, c.b), c.equal) << c.bits << " bits: " << c.a << " vs " << c.b;
    // Equal colours must share a hash, or a map would miss them. Demanding that these unequal
    // pairs hash apart is stricter than a map needs.
    EXPECT_EQ(cmp.GetHashCode(c.a) == cmp.GetHashCode(c.b), c.equal);
  }
}

TEST(RoughRGBAComparerTest, EightBitKeysHoldRedHighestAndAlphaLowest) {
  RoughRGBAComparer cmp(8);
  EXPECT_EQ(cmp.Key({1, 0.5f, 0, 0}), 0xFF800000u);  // 127.5 rounds to the even 128
  EXPECT_EQ(cmp.Key({0, 0, 0, 1}), 0x000000FFu);
  // Two bits a channel put red at bit 6 and blue at bit 2, so the key is 192 + 12 = 204.
  EXPECT_EQ(RoughRGBAComparer(2).Key({1, 0, 1, 0}), (3u << 6) | (3u << 2));
}

TEST(RoughRGBAComparerTest, GroupsColoursInAHashMap) {
  RoughRGBAComparer cmp(4);
  // The same instance is passed twice because the bit count is its state: hash and equality must
  // round alike.
  std::unordered_map<Color, int, RoughRGBAComparer, RoughRGBAComparer> groups(0, cmp, cmp);
  for (Color c :
       {Color(1, 0, 0), Color(0.98f, 0.01f, 0), Color(0, 0, 1), Color(0.01f, 0, 0.99f), Color(0, 1, 0)})
    groups[c]++;
  // With 15 steps, 0.98 × 15 = 14.7 rounds to 15 and 0.01 × 15 = 0.15 to 0, so each near pair
  // shares a group.
  EXPECT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[Color(1, 0, 0)], 2);
}

}  // namespace
