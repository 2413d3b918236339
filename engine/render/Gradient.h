// A colour ramp over [0, 1]: colour keys give red, green and blue, alpha keys give the opacity, each
// blended between neighbouring keys (or held, in Fixed mode). Particle colours and UI effects read it.
#pragma once
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
  Color color = Color::White();  // its alpha is ignored: alpha keys carry the opacity
  float time = 0;
  void Fields(FieldVisitor& v) { v("color", color)("time", time); }
  bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  void Fields(FieldVisitor& v) { v("alpha", alpha)("time", time); }
  bool operator==(const GradientAlphaKey&) const = default;
};

// Blend: linear between the keys around the time. Fixed: the value of the first key at or after it.
enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
  }

  // Times outside [0, 1] are clamped. Without colour keys the colour is white; without alpha keys the
  // alpha is 1. Before the first key and after the last, that key's value holds.
  Color Evaluate(float time) const;

  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  GradientMode mode = GradientMode::Blend;

  bool operator==(const Gradient&) const = default;
  void Fields(FieldVisitor& v);

 private:
  void Sort();
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
