/*
 * Evaluates particle settings according to their mode and reads or writes them as fields. The
 * one-value modes use the max member, and the two-value modes blend from min to max by the
 * caller's lerp. On reading, a missing mode is worked out from the members present, before the
 * common field list runs for both directions.
 */
#include "engine/render/MinMaxCurve.h"

namespace engine {

float MinMaxCurve::Evaluate(float time, float lerp) const {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      // With min 2 and max 6, a lerp of 0.25 gives 3. The multiplier applies to the curve modes
      // only.
      return Mathf::LerpUnclamped(constantMin, constantMax, lerp);
    case ParticleSystemCurveMode::Curve:
      return curveMax.Evaluate(time) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves:
      return Mathf::LerpUnclamped(curveMin.Evaluate(time), curveMax.Evaluate(time), lerp) * curveMultiplier;
  }
  // Reached when mode holds a number outside the enumerators.
  return constantMax;
}

namespace {
bool Has(FieldVisitor& v, const char* name) { return v.node().IsObject() && v.node().HasMember(name); }
}  // namespace

void MinMaxCurve::Fields(FieldVisitor& v) {
  // Authored files may use the short names of the one-value modes, and leave out a mode their members imply.
  if (v.IsReading()) {
    // Short names come first, so a full name in the same file is read later and wins.
    v("constant", constantMax)("curve", curveMax);
    if (!Has(v, "mode")) {
      // Curves take precedence over constants: "curveMin" with "curveMax" means TwoCurves, while
      // "constantMin" counts only when no max curve is given. With none of these the mode stays as
      // it was.
      if (Has(v, "curve") || Has(v, "curveMax"))
        mode = Has(v, "curveMin") ? ParticleSystemCurveMode::TwoCurves : ParticleSystemCurveMode::Curve;
      else if (Has(v, "constantMin"))
        mode = ParticleSystemCurveMode::TwoConstants;
    }
  }
  v("mode", mode)("constantMin", constantMin)("constantMax", constantMax);
  v("curveMin", curveMin)("curveMax", curveMax)("curveMultiplier", curveMultiplier);
}

Color MinMaxGradient::Evaluate(float time, float lerp) const {
  switch (mode) {
    case ParticleSystemGradientMode::Color:
      return colorMax;
    case ParticleSystemGradientMode::TwoColors:
      return Color::LerpUnclamped(colorMin, colorMax, lerp);
    case ParticleSystemGradientMode::Gradient:
      return gradientMax.Evaluate(time);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::LerpUnclamped(gradientMin.Evaluate(time), gradientMax.Evaluate(time), lerp);
  }
  return colorMax;
}

// Follows the same order as the curve's Fields: short names, then the implied mode, then the full
// names, which win.
void MinMaxGradient::Fields(FieldVisitor& v) {
  if (v.IsReading()) {
    v("color", colorMax)("gradient", gradientMax);
    if (!Has(v, "mode")) {
      if (Has(v, "gradient") || Has(v, "gradientMax"))
        mode = Has(v, "gradientMin") ? ParticleSystemGradientMode::TwoGradients
                                     : ParticleSystemGradientMode::Gradient;
      else if (Has(v, "colorMin"))
        mode = ParticleSystemGradientMode::TwoColors;
    }
  }
  v("mode", mode)("colorMin", colorMin)("colorMax", colorMax);
  v("gradientMin", gradientMin)("gradientMax", gradientMax);
}

}  // namespace engine
