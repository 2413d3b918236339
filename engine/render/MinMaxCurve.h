// The values a particle system draws per particle: a number (MinMaxCurve) or a colour (MinMaxGradient)
// that is a constant, a curve or gradient over time, or a random pick between two of them. Evaluate takes
// the time (0..1 over the system's duration or a particle's life) and the pick between min and max.
#pragma once
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"

namespace engine {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };

struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0;
  float constantMax = 0;  // the constant of Constant mode
  AnimationCurve curveMin;
  AnimationCurve curveMax;  // the curve of Curve mode
  float curveMultiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a number reads as a constant
  MinMaxCurve(float min, float max)
      : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(ParticleSystemCurveMode::Curve), curveMax(std::move(curve)), curveMultiplier(multiplier) {}
  MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
      : mode(ParticleSystemCurveMode::TwoCurves),
        curveMin(std::move(min)),
        curveMax(std::move(max)),
        curveMultiplier(multiplier) {}

  float constant() const { return constantMax; }
  // lerp 0 picks the min, 1 the max; modes without a min ignore it.
  float Evaluate(float time, float lerp = 1) const;

  void Fields(FieldVisitor& v);
};

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color colorMin = Color::White();
  Color colorMax = Color::White();  // the colour of Color mode
  Gradient gradientMin;
  Gradient gradientMax;  // the gradient of Gradient mode

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : colorMax(c) {}  // NOLINT: a colour reads as a constant
  MinMaxGradient(Color min, Color max)
      : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
  MinMaxGradient(Gradient g)
      : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(g)) {}  // NOLINT
  MinMaxGradient(Gradient min, Gradient max)
      : mode(ParticleSystemGradientMode::TwoGradients),
        gradientMin(std::move(min)),
        gradientMax(std::move(max)) {}

  Color color() const { return colorMax; }
  Color Evaluate(float time, float lerp = 1) const;

  void Fields(FieldVisitor& v);
};

}  // namespace engine
