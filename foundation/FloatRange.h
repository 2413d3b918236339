// A float range from min to max, with random picks and interpolation across it. The constructor takes the
// ends in either order; files may store them in any order, as the editor does not check them.
#pragma once
#include "engine/core/FieldVisitor.h"

namespace Common {

struct FloatRange {
  float min = 0;
  float max = 0;

  FloatRange() = default;
  FloatRange(float a, float b) : min(a < b ? a : b), max(a < b ? b : a) {}

  float Min() const { return min; }
  float Max() const { return max; }
  float GetRandom() const;  // uniform in [min, max]
  // min + (max - min) × t, t clamped to [0, 1].
  float Lerp(float t) const;
  // Where v lies between min and max, clamped to [0, 1]; 0 for a range narrower than 1/4096.
  float InverseLerp(float v) const;

  bool operator==(const FloatRange&) const = default;
  void Fields(engine::FieldVisitor& v) { v("min", min)("max", max); }
};

}  // namespace Common
