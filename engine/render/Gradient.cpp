/*
 * Evaluates colour and opacity as two independent key lists through one shared Sample routine,
 * then joins them into a single colour. Sample walks the keys from the front and needs them sorted
 * by time, which SetKeys and loading both ensure.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// One channel group along sorted keys: `value(k)` reads a key, `lerp` blends two values.
template <class Key, class T, class Get, class Lerp>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, T fallback, Get value, Lerp lerp) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Stops at the first key at or after t. With keys at 0.2 and 0.8 and t = 0.5, Fixed returns
    // the second key's value and Blend mixes the two equally. When two keys share a time, that
    // exact time takes the earlier one and later times start from the other, giving a hard edge.
    if (t > b.time) continue;
    if (mode == GradientMode::Fixed || b.time <= a.time) return value(b);
    return lerp(value(a), value(b), (t - a.time) / (b.time - a.time));
  }
  return value(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
  const float t = Mathf::Clamp01(time);
  Color c = Sample(
      colorKeys_, t, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
      [](Color a, Color b, float s) { return Color::LerpUnclamped(a, b, s); });
  // Replaces the alpha blended from the colour keys.
  c.a = Sample(
      alphaKeys_, t, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float s) { return Mathf::LerpUnclamped(a, b, s); });
  return c;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  Sort();
}

void Gradient::Sort() {
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(), byTime);
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), byTime);
}

void Gradient::Fields(FieldVisitor& v) {
  v("colorKeys", colorKeys_)("alphaKeys", alphaKeys_)("mode", mode);
  if (v.IsReading()) Sort();
}

}  // namespace engine
