// Compares colours coarsely: each component is quantised to `bits` bits (1 to 8) and colours with the
// same quantised components are equal. One object serves an unordered container as both hash and
// equality: std::unordered_map<Color, V, RoughRGBAComparer, RoughRGBAComparer> map(0, c, c).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"

namespace Common {

class RoughRGBAComparer {
 public:
  explicit RoughRGBAComparer(int bits = 8);

  int ratio() const { return ratio_; }
  int shift() const { return shift_; }

  // R in the highest bits down to A in the lowest (with 8 bits, one byte each).
  uint32_t Key(engine::Color c) const;
  bool Equals(engine::Color a, engine::Color b) const { return Key(a) == Key(b); }
  size_t GetHashCode(engine::Color c) const { return Key(c); }

  size_t operator()(engine::Color c) const { return GetHashCode(c); }
  bool operator()(engine::Color a, engine::Color b) const { return Equals(a, b); }

 private:
  uint32_t Quantise(float component) const;
  int ratio_;
  int shift_;
};

}  // namespace Common
