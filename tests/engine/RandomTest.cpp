#include "engine/util/Base64.h"
#include "engine/util/Hmac.h"
#include "engine/util/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/util/Uuid.h"

namespace {

using engine::Random;
using engine::RandomSource;

// Pinned outputs: a change of the generator, its seeding or the range mapping changes every seeded stream
// the game relies on, so it must show up here rather than in a player's replay.
TEST(RandomTest, ASeedAlwaysGivesTheSameNumbers) {
  RandomSource raw(42);
  std::vector<uint32_t> bits;
  for (int i = 0; i < 4; ++i) bits.push_back(raw.NextUInt());
  EXPECT_EQ(bits, (std::vector<uint32_t>{0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6}));

  RandomSource digits(7);
  std::vector<int> got;
  for (int i = 0; i < 10; ++i) got.push_back(digits.Range(0, 10));
  EXPECT_EQ(got, (std::vector<int>{4, 3, 6, 8, 4, 2, 7, 0, 1, 3}));

  // The static generator is the same stream, and InitState starts it over.
  for (int pass = 0; pass < 2; ++pass) {
    Random::InitState(7);
    got.clear();
    for (int i = 0; i < 5; ++i) got.push_back(Random::Range(-1000, 1000));
    EXPECT_EQ(got, (std::vector<int>{-162, -277, 393, 671, -33}));
  }
}

TEST(RandomTest, NeighbouringSeedsGiveUnrelatedStreams) {
  RandomSource a(1), b(2), zero(0);
  int same = 0;
  for (int i = 0; i < 64; ++i) {
    uint32_t x = a.NextUInt(), y = b.NextUInt(), z = zero.NextUInt();
    same += (x == y) + (y == z);
  }
  EXPECT_EQ(same, 0);
}

TEST(RandomTest, IntRangeStaysInItsBoundsAndReachesEveryValue) {
  struct Case {
    int min, max;         // as passed
    int lowest, highest;  // what may come out
    bool everyValue;      // small enough to expect each value within the draws
  };
  const Case cases[] = {
      {0, 1, 0, 0, true},
      {5, 5, 5, 5, true},    // empty range: min
      {7, 3, 7, 7, true},    // reversed: min
      {-3, 3, -3, 2, true},  // max is exclusive
      {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1, true},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},  // a span that does not fit in an int
  };
  RandomSource rng(123);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    std::set<int> seen;
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
      int v = rng.Range(c.min, c.max);
      ASSERT_GE(v, c.lowest);
      ASSERT_LE(v, c.highest);
      seen.insert(v);
      negative |= v < 0;
      positive |= v > 0;
    }
    if (c.everyValue) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.highest - c.lowest + 1));
    } else {
      EXPECT_TRUE(negative && positive) << "the whole span must be used, not one half";
    }
  }
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
  EXPECT_EQ(RandomSource::UnitFromBits(0), 0.0f);
  EXPECT_EQ(RandomSource::UnitFromBits(0xffffffffu), 1.0f);
  EXPECT_EQ(RandomSource::UnitFromBits(0xffu), 0.0f);  // the low bits do not count
  EXPECT_LT(RandomSource::UnitFromBits(0xfffffeffu), 1.0f);

  struct Case {
    float min, max, lowest, highest;
  };
  const Case cases[] = {
      {0.f, 1.f, 0.f, 1.f},
      {-2.5f, 2.5f, -2.5f, 2.5f},
      {2.f, 2.f, 2.f, 2.f},
      {5.f, 1.f, 1.f, 5.f},                    // either order
      {-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX},  // max - min would overflow
  };
  RandomSource rng(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    double sum = 0;
    for (int i = 0; i < 2000; ++i) {
      float v = rng.Range(c.min, c.max);
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, c.lowest);
      ASSERT_LE(v, c.highest);
      sum += v;
    }
    // The seed is fixed, so this is not a flaky statistic; it catches a mapping squeezed to one end.
    double mid = (static_cast<double>(c.lowest) + c.highest) / 2,
           width = static_cast<double>(c.highest) - c.lowest;
    EXPECT_NEAR(sum / 2000, mid, width * 0.05 + 1e-9);
  }
}

TEST(UuidTest, NewUuidsAreVersion4TextAndDoNotRepeat) {
  const std::regex format("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  std::vector<std::set<char>> perPosition(36);
  for (int i = 0; i < 5000; ++i) {
    std::string id = engine::NewUuid();
    ASSERT_TRUE(std::regex_match(id, format)) << id;
    EXPECT_TRUE(engine::IsUuid(id));
    seen.insert(id);
    for (size_t p = 0; p < id.size(); ++p) perPosition[p].insert(id[p]);
  }
  EXPECT_EQ(seen.size(), 5000u);
  // Every random digit takes all its values: no byte left unfilled or copied from another.
  for (size_t p = 0; p < 36; ++p) {
    if (p == 8 || p == 13 || p == 18 || p == 23 || p == 14) continue;
    EXPECT_EQ(perPosition[p].size(), p == 19 ? 4u : 16u) << "position " << p;
  }
}

TEST(UuidTest, IsUuidChecksTheHyphenatedForm) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5bd9cb469fa16570867728950e", false},       // no hyphens
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},    // one digit short
      {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},  // one too many
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},   // not hex
      {"0f8fad5b-d9cb4-69f-a165-70867728950e", false},   // hyphen misplaced
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsUuid(c.text), c.valid) << c.text;
}

}  // namespace

TEST(Base64Test, BothAlphabetsRoundTripAndRejectForeignCharacters) {
  struct Case {
    const char* bytes;
    const char* standard;
    const char* url;
  };
  for (auto c : {Case{"", "", ""}, Case{"f", "Zg==", "Zg"}, Case{"fo", "Zm8=", "Zm8"},
                 Case{"foo", "Zm9v", "Zm9v"}, Case{"\xfb\xff", "+/8=", "-_8"}}) {
    EXPECT_EQ(engine::Base64::Encode(c.bytes), c.standard);
    EXPECT_EQ(engine::Base64::EncodeUrl(c.bytes), c.url);
    EXPECT_EQ(engine::Base64::Decode(c.standard), std::string(c.bytes));
    EXPECT_EQ(engine::Base64::DecodeUrl(c.url), std::string(c.bytes));
  }
  EXPECT_FALSE(engine::Base64::Decode("-_8"));
  EXPECT_FALSE(engine::Base64::DecodeUrl("+/8="));
  EXPECT_FALSE(engine::Base64::DecodeUrl("Z"));
}

// The published HMAC-SHA-256 test vectors: a short key, a key shorter than the digest with a longer text,
// and a key longer than the hash's block, which is hashed first.
TEST(HmacTest, Sha256GivesThePublishedDigests) {
  struct Case {
    std::string key, message;
    const char* digest;
  };
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const Case& c : cases) {
    std::string hex;
    for (unsigned char b : engine::Hmac::Sha256(c.key, c.message)) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    EXPECT_EQ(hex, c.digest) << c.message;
  }
}
