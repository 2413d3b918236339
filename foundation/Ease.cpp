/*
 * Stateless formulas that do not clamp their input, so a time outside the usual range
 * extrapolates.
 */
#include "foundation/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Common {

float Ease::EaseIn(float p) { return p * p; }

float Ease::EaseOut(float p) { return -(p - 2) * p; }

float Ease::BackOut(float t, float force) {
  return force * t * t * t + (force + 2) * t - (2 * force + 1) * t * t;
}

float Ease::ElasticOut(float t, float period, float fade) {
  return std::exp(-t * fade) * std::sin(2 * engine::Mathf::PI * (t - period / 4) / period) + 1;
}

// `k` is solved so the curve passes through the given point: farT 10 and farValue 0.5 give k = 10,
// and 1 - 10/20 = 0.5.
float Ease::SaturateAtInfinity(float t, float farT, float farValue) {
  const float k = (farT - farT * farValue) / farValue;
  return 1 - k / (k + t);
}

}  // namespace Common
