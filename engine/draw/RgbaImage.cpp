/*
 * Converts colours to bytes and does the per-pixel blending for pictures in memory.
 */
#include "engine/draw/RgbaImage.h"

#include <cmath>

namespace engine {

Rgba8 Rgba8::From(Color c) {
  auto level = [](float v) {
    if (!(v > 0)) return uint8_t{0};  // NaN too
    if (v >= 1) return uint8_t{255};
    return static_cast<uint8_t>(std::lround(v * 255.f));
  };
  return {level(c.r), level(c.g), level(c.b), level(c.a)};
}

RgbaImage::RgbaImage(int width, int height, Rgba8 fill) {
  // Returning early keeps both sides at 0, so empty() reports the refusal.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, fill);
}

void RgbaImage::Fill(Rgba8 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void RgbaImage::Blend(int x, int y, Rgba8 s) {
  if (!Contains(x, y) || s.a == 0) return;
  Rgba8& d = At(x, y);
  // A fully clear destination has no colour to contribute, so the source replaces it whole.
  if (s.a == 255 || d.a == 0) {
    d = s;
    return;
  }
  // Straight-alpha "over": out.a = sa + da(1 - sa); out.rgb = (s.rgb sa + d.rgb da (1 - sa)) / out.a.
  int sa = s.a, inv = 255 - sa;
  int da = MulDiv255(d.a, inv);
  int oa = sa + da;
  // Half of oa is added to round to nearest. White at alpha 128 over opaque black gives da 127, oa
  // 255 and a level of 128. oa is at least sa, so it is never 0 here.
  auto ch = [&](int sc, int dc) { return static_cast<uint8_t>((sc * sa + dc * da + oa / 2) / oa); };
  d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), static_cast<uint8_t>(oa)};
}

}  // namespace engine
