/*
 * Computes eased progress from closed formulas, one per curve, with no state. Evaluate settles
 * both ends first, so the formulas see only progress between 0 and 1. Out curves mirror their In
 * curves, as 1 - In(1 - t), and InOut curves join two half-size pieces that must meet at 0.5.
 */
#include "engine/time/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticStep = 2 * Mathf::PI / 3;          // period 0.3 over the 10 t time base
constexpr float kElasticInOutStep = 2 * Mathf::PI / 4.5f;  // period 0.45 over the 20 t time base

// Plain multiplication keeps the sign of a negative base under an odd exponent, which OutBack
// relies on with t - 1.
float Pow(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

// Quad to Quint differ only in the exponent.
float InPower(float t, int n) { return Pow(t, n); }
float OutPower(float t, int n) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) makes the halves meet: for n = 3 at t = 0.5, 4 * 0.125 = 0.5 and 1 - 1 / 2 =
// 0.5.
float InOutPower(float t, int n) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

// Four parabolas of equal steepness that all reach 1 where they join. As n = d * d, the first
// gives 1 at t = 1 / d; the second, centred on 1.5 / d, gives 0.25 + 0.75 = 1 at both its edges.
// Changing one constant opens a jump.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinned ends: the closed forms of Expo and Elastic only approach them.
  if (t <= 0) return 0;
  // Past this point t * t is below 1, so the square roots of the Circ curves get no negative
  // argument.
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * Mathf::PI / 2);
    case Ease::OutSine:
      return std::sin(t * Mathf::PI / 2);
    case Ease::InOutSine:
      return -(std::cos(Mathf::PI * t) - 1) / 2;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::Unset:
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
      // The factors differ by 1, so the curve ends at 1, yet it dips below 0 on the way: about
      // -0.088 at t = 0.5.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * Pow(t - 1, 3) + kBack * Pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5f ? Pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut) / 2
                      : (Pow(2 * t - 2, 2) * ((kBackInOut + 1) * (2 * t - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
      // The phase 10.75 puts the sine at -1 when t = 1, so the swing peaks exactly on the end
      // value.
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticStep);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElasticStep) + 1;
    case Ease::InOutElastic:
      // At t = 0.5 the sine is -1 and the power 1, so both halves give 0.5.
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOutStep)) / 2
                      : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOutStep) / 2 + 1;
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at double speed and half height.
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value that is none of the enumerators; it is eased linearly.
  return t;
}

}  // namespace engine
