#include "engine/util/Random.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

struct Shared {
  std::mutex mutex;
  RandomSource source{0};
};

Shared& State() {
  static Shared s;
  return s;
}

}  // namespace

void RandomSource::Seed(uint32_t seed) {
  // SplitMix spreads a small seed over all 128 bits; seeds next to each other give unrelated streams.
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
            static_cast<uint32_t>(b >> 32)};
  if (state_ == std::array<uint32_t, 4>{}) state_[0] = 1;  // the one state xoshiro never leaves
}

uint32_t RandomSource::NextUInt() {
  const uint32_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

float RandomSource::UnitFromBits(uint32_t bits) {
  // 24 bits fit a float's mantissa exactly, and a division (not a multiply by the reciprocal) makes the top
  // value exactly 1.
  return static_cast<float>(bits >> 8) / 16777215.0f;
}

float RandomSource::Value() { return UnitFromBits(NextUInt()); }

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: the high word of value * span is uniform once the low word clears the
  // threshold, with no modulo bias and rarely a second draw.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  if (static_cast<uint32_t>(m) < span) {
    const uint32_t threshold = (0u - span) % span;
    while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt()) * span;
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  const float t = Value();
  // Weighted form: exact at both ends and no overflow of max - min for far-apart bounds.
  const float v = (1.0f - t) * minInclusive + t * maxInclusive;
  const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  if (!(lo <= hi)) return minInclusive;  // a NaN bound
  return std::clamp(v, lo, hi);
}

void Random::InitState(uint32_t seed) {
  std::lock_guard lock(State().mutex);
  State().source.Seed(seed);
}

float Random::Value() {
  std::lock_guard lock(State().mutex);
  return State().source.Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
  std::lock_guard lock(State().mutex);
  return State().source.Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
  std::lock_guard lock(State().mutex);
  return State().source.Range(minInclusive, maxInclusive);
}

}  // namespace engine
