// Seedable random numbers for game code. The generator (xoshiro128**) and the mappings to ranges are our
// own, so a seed gives the same numbers on every machine and library version.
#pragma once
#include <array>
#include <cstdint>

namespace engine {

// One independent generator, for code that needs its own repeatable stream.
class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 0) { Seed(seed); }
  void Seed(uint32_t seed);

  uint32_t NextUInt();
  float Value();                                        // in [0, 1], both ends included
  int Range(int minInclusive, int maxExclusive);        // min when max <= min; unbiased
  float Range(float minInclusive, float maxInclusive);  // either order of the bounds

  // The mapping Value uses: the top 24 bits spread evenly over [0, 1], so 0 and 0xffffffff give 0 and 1.
  static float UnitFromBits(uint32_t bits);

 private:
  std::array<uint32_t, 4> state_{};
};

// The shared generator behind the engine's static calls. Until InitState it runs from seed 0, the same on
// every start: the app seeds it at boot when it wants a different game each run.
class Random {
 public:
  static void InitState(uint32_t seed);
  static float Value();
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
};

}  // namespace engine
