/*
 * Evaluates the curve by repeated interpolation between neighbouring values.
 */
#include "foundation/EaseSpline.h"

#include "engine/core/Math.h"

namespace Common {

// Rises to about 1 near u = 0.21, crosses 0 halfway and falls to about -1 near 0.79.
const EaseSpline EaseSpline::SineLoop{0, 3.4641016f, -3.4641016f, 0};

float EaseSpline::Evaluate(float time, float duration, float /*amplitude*/, float /*period*/) const {
  using engine::Mathf::LerpUnclamped;
  const float u = time / duration;
  const float a = LerpUnclamped(start, startOut, u);
  const float b = LerpUnclamped(startOut, finishIn, u);
  const float c = LerpUnclamped(finishIn, finish, u);
  return LerpUnclamped(LerpUnclamped(a, b, u), LerpUnclamped(b, c, u), u);
}

engine::EaseFunction EaseSpline::AsEase() const {
  // Captures a copy, so the function may outlive this spline.
  return [spline = *this](float t) { return spline.Evaluate(t, 1); };
}

}  // namespace Common
