#include "foundation/IntRange.h"

#include <climits>
#include <cstdint>

#include "engine/util/Random.h"

namespace Common {

int IntRange::GetRandom() const {
  if (max <= min) return min;
  // The generator takes an exclusive upper end, and max + 1 cannot be written for INT_MAX.
  if (max < INT_MAX) return engine::Random::Range(min, max + 1);
  if (min > INT_MIN) return engine::Random::Range(min - 1, max) + 1;
  // Every int: two independent halves of 16 bits.
  uint32_t high = static_cast<uint32_t>(engine::Random::Range(0, 1 << 16));
  uint32_t low = static_cast<uint32_t>(engine::Random::Range(0, 1 << 16));
  return static_cast<int>(high << 16 | low);
}

}  // namespace Common
