/*
 * Picks random values from a range and converts between a value in it and its share from 0 to 1.
 */
#include "foundation/FloatRange.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/util/Random.h"

namespace Common {

float FloatRange::GetRandom() const { return engine::Random::Range(min, max); }

float FloatRange::Lerp(float t) const { return min + (max - min) * engine::Mathf::Clamp01(t); }

float FloatRange::InverseLerp(float v) const {
  const float width = max - min;
  // Keeps the division away from zero; reversed ends still work, as 4 between 6 and 2 gives 0.5.
  if (std::fabs(width) < 1.f / 4096) return 0;
  return engine::Mathf::Clamp01((v - min) / width);
}

}  // namespace Common
