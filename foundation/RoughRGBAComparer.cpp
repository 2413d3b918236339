#include "foundation/RoughRGBAComparer.h"

#include <algorithm>
#include <cmath>

namespace Common {

RoughRGBAComparer::RoughRGBAComparer(int bits) {
  bits = std::clamp(bits, 1, 8);
  ratio_ = (1 << bits) - 1;
  shift_ = bits;
}

uint32_t RoughRGBAComparer::Quantise(float component) const {
  // A component outside [0, 1] (or NaN) would spill into its neighbour's bits; it counts as the nearest end.
  float c = std::isnan(component) ? 0.f : std::clamp(component, 0.f, 1.f);
  return static_cast<uint32_t>(engine::Mathf::RoundToInt(c * static_cast<float>(ratio_)));
}

uint32_t RoughRGBAComparer::Key(engine::Color c) const {
  const unsigned s = static_cast<unsigned>(shift_);
  return Quantise(c.r) << 3 * s | Quantise(c.g) << 2 * s | Quantise(c.b) << s | Quantise(c.a);
}

}  // namespace Common
