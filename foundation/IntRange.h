// A range of whole numbers from min to max, both included, with random picks and clamping. The constructor
// takes the ends in either order.
#pragma once
#include "engine/core/FieldVisitor.h"

namespace Common {

struct IntRange {
  int min = 0;
  int max = 0;

  IntRange() = default;
  IntRange(int a, int b) : min(a < b ? a : b), max(a < b ? b : a) {}

  int Min() const { return min; }
  int Max() const { return max; }
  int GetRandom() const;  // uniform in [min, max], max included
  int Clamp(int v) const { return v < min ? min : (v > max ? max : v); }

  bool operator==(const IntRange&) const = default;
  void Fields(engine::FieldVisitor& v) { v("min", min)("max", max); }
};

}  // namespace Common
