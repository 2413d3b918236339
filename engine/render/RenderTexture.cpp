/*
 * Stores an RGBA image as bytes and converts to and from float colours in the pixel accessors.
 * Create and Fields write the sizes as given, then call Allocate, which clamps them and sizes the
 * buffer to match; the accessors' range checks rely on that match.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"

namespace engine {

RenderTexture* RenderTexture::Create(int width, int height, int depthBits) {
  auto* t = DataAsset::Create<RenderTexture>();
  t->width_ = width;
  t->height_ = height;
  t->depth_ = depthBits;
  t->Allocate();
  return t;
}

void RenderTexture::Allocate() {
  width_ = std::max(1, width_);
  height_ = std::max(1, height_);
  depth_ = std::max(0, depth_);
  // Every byte is overwritten, so reallocating discards earlier pixels even at the same size.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color RenderTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void RenderTexture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float ch[4] = {c.r, c.g, c.b, c.a};
  // Rounds to the nearest step: 0.5 * 255 = 127.5 is stored as 128 and reads back as about 0.502.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(ch[i]) * 255.f));
}

void RenderTexture::Fields(FieldVisitor& v) {
  DataAsset::Fields(v);
  v("width", width_)("height", height_)("depth", depth_);
  if (v.IsReading()) Allocate();
}

}  // namespace engine
