#include "engine/draw/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

namespace {

// Positions beyond this many pixels off the picture are pulled in, so that edge products stay inside
// 64 bits; such triangles are off-screen in any frame the game draws.
constexpr float kCoordLimit = 16384.f;
constexpr int kSubBits = 8;  // 24.8 fixed point
constexpr int kWeightBits = 16;
constexpr int64_t kWeightOne = int64_t{1} << kWeightBits;

struct FixedVertex {
  int64_t x, y;
  int32_t r, g, b, a;
  int64_t u, v;  // texture coordinate in 16.16
  int64_t z;     // depth in 0..2^24
};

int64_t ToFixed(float v, int bits) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -kCoordLimit, kCoordLimit);
  return std::llround(static_cast<double>(v) * static_cast<double>(int64_t{1} << bits));
}

FixedVertex Convert(const DrawVertex& d) {
  FixedVertex f;
  f.x = ToFixed(d.position.x, kSubBits);
  f.y = ToFixed(d.position.y, kSubBits);
  f.r = d.color.r;
  f.g = d.color.g;
  f.b = d.color.b;
  f.a = d.color.a;
  f.u = ToFixed(d.uv.x, 16);
  f.v = ToFixed(d.uv.y, 16);
  float z = std::isfinite(d.depth) ? std::clamp(d.depth, 0.f, 1.f) : 1.f;
  f.z = std::llround(static_cast<double>(z) * static_cast<double>(DepthBuffer::kFar));
  return f;
}

// Twice the signed area of (a, b, p); positive when p lies on the inner side of a → b.
int64_t Edge(const FixedVertex& a, const FixedVertex& b, int64_t px, int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// With y down and the inner side positive: a top edge runs flat to the right, a left edge runs up.
bool IsTopLeft(const FixedVertex& a, const FixedVertex& b) {
  int64_t dx = b.x - a.x, dy = b.y - a.y;
  return (dy == 0 && dx > 0) || dy < 0;
}

// Bilinear sample with clamped or repeated edges; u, v in 16.16 of the texture's unit square.
Rgba8 Sample(const RgbaImage& tex, int64_t u, int64_t v, bool repeat) {
  // Texel centres sit at (i + 0.5) / size: shift by half a texel and keep 8 bits of fraction.
  int64_t tx = ((u * tex.width()) >> 8) - 128;
  int64_t ty = ((v * tex.height()) >> 8) - 128;
  int64_t x0 = tx >> 8, y0 = ty >> 8;
  int fx = static_cast<int>(tx & 255), fy = static_cast<int>(ty & 255);
  auto wrap = [](int64_t i, int64_t n) { return static_cast<int>(((i % n) + n) % n); };
  auto clampX = [&](int64_t x) {
    return repeat ? wrap(x, tex.width()) : static_cast<int>(std::clamp<int64_t>(x, 0, tex.width() - 1));
  };
  auto clampY = [&](int64_t y) {
    return repeat ? wrap(y, tex.height()) : static_cast<int>(std::clamp<int64_t>(y, 0, tex.height() - 1));
  };
  Rgba8 p00 = tex.At(clampX(x0), clampY(y0)), p10 = tex.At(clampX(x0 + 1), clampY(y0));
  Rgba8 p01 = tex.At(clampX(x0), clampY(y0 + 1)), p11 = tex.At(clampX(x0 + 1), clampY(y0 + 1));
  auto mix = [&](uint8_t c00, uint8_t c10, uint8_t c01, uint8_t c11) {
    int top = c00 * (256 - fx) + c10 * fx;
    int bottom = c01 * (256 - fx) + c11 * fx;
    return static_cast<uint8_t>((top * (256 - fy) + bottom * fy + (1 << 15)) >> 16);
  };
  return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
          mix(p00.a, p10.a, p01.a, p11.a)};
}

void DrawOne(RgbaImage& target, FixedVertex a, FixedVertex b, FixedVertex c, const DrawState& st,
             const PixelRect& area) {
  int64_t area2 = Edge(a, b, c.x, c.y);
  if (area2 == 0) return;
  if (area2 < 0) {
    std::swap(b, c);
    area2 = -area2;
  }
  const int64_t half = int64_t{1} << (kSubBits - 1);
  auto floorPx = [](int64_t f) { return static_cast<int>(f >> kSubBits); };
  PixelRect box{floorPx(std::min({a.x, b.x, c.x})), floorPx(std::min({a.y, b.y, c.y})),
                floorPx(std::max({a.x, b.x, c.x})) + 1, floorPx(std::max({a.y, b.y, c.y})) + 1};
  box = box.Intersect(area);
  if (box.empty()) return;

  // Edges opposite each vertex; a pixel is inside when every biased edge value is at least 0.
  const FixedVertex* v[3] = {&a, &b, &c};
  int64_t bias[3], stepX[3], stepY[3], row[3];
  int64_t px0 = (int64_t{box.xMin} << kSubBits) + half, py0 = (int64_t{box.yMin} << kSubBits) + half;
  for (int i = 0; i < 3; ++i) {
    const FixedVertex& e0 = *v[(i + 1) % 3];
    const FixedVertex& e1 = *v[(i + 2) % 3];
    bias[i] = IsTopLeft(e0, e1) ? 0 : -1;
    stepX[i] = -(e1.y - e0.y) * (int64_t{1} << kSubBits);
    stepY[i] = (e1.x - e0.x) * (int64_t{1} << kSubBits);
    row[i] = Edge(e0, e1, px0, py0);
  }
  const bool textured = st.texture && !st.texture->empty();
  for (int y = box.yMin; y < box.yMax; ++y) {
    int64_t w[3] = {row[0], row[1], row[2]};
    for (int x = box.xMin; x < box.xMax; ++x) {
      if (w[0] + bias[0] >= 0 && w[1] + bias[1] >= 0 && w[2] + bias[2] >= 0) {
        int64_t l1 = (w[1] << kWeightBits) / area2;
        int64_t l2 = (w[2] << kWeightBits) / area2;
        int64_t l0 = kWeightOne - l1 - l2;
        auto lerp = [&](int64_t p0, int64_t p1, int64_t p2) {
          return (l0 * p0 + l1 * p1 + l2 * p2 + (kWeightOne >> 1)) >> kWeightBits;
        };
        bool pass = true;
        uint32_t z = 0;
        if (st.depth) {
          z = static_cast<uint32_t>(std::clamp<int64_t>(lerp(a.z, b.z, c.z), 0, DepthBuffer::kFar));
          pass = z < st.depth->At(x, y);
        }
        if (pass) {
          auto ch = [](int64_t c) { return static_cast<uint8_t>(std::clamp<int64_t>(c, 0, 255)); };
          Rgba8 col{ch(lerp(a.r, b.r, c.r)), ch(lerp(a.g, b.g, c.g)), ch(lerp(a.b, b.b, c.b)),
                    ch(lerp(a.a, b.a, c.a))};
          if (textured) {
            Rgba8 t = Sample(*st.texture, lerp(a.u, b.u, c.u), lerp(a.v, b.v, c.v), st.repeat);
            col = {MulDiv255(col.r, t.r), MulDiv255(col.g, t.g), MulDiv255(col.b, t.b),
                   MulDiv255(col.a, t.a)};
          }
          if (st.depth && col.a > 0) st.depth->At(x, y) = z;
          target.Blend(x, y, col);
        }
      }
      for (int i = 0; i < 3; ++i) w[i] += stepX[i];
    }
    for (int i = 0; i < 3; ++i) row[i] += stepY[i];
  }
}

}  // namespace

void DrawTriangles(RgbaImage& target, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices,
                   const DrawState& state) {
  PixelRect area = state.clip.Intersect(PixelRect::Of(target));
  if (state.depth) {
    area = area.Intersect({0, 0, state.depth->width(), state.depth->height()});
  }
  if (area.empty()) return;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
    if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
    DrawOne(target, Convert(vertices[i0]), Convert(vertices[i1]), Convert(vertices[i2]), state, area);
  }
}

}  // namespace engine
