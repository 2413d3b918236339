// The one triangle routine every picture goes through: per-vertex colour, an optional texture (bilinear,
// clamped at the edges or repeated, multiplied by the colour), a clip rectangle and an optional depth test.
// Positions are turned into 24.8 fixed point and everything after that is integer arithmetic, so a picture is
// the same from any compiler or build; pixels whose centre lies on a shared edge belong to exactly one
// triangle (the top-left rule), so meshes never double-blend their seams.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/RgbaImage.h"

namespace engine {

// Pixel coordinates: x to the right, y down, (0, 0) the top-left corner of the top-left pixel.
struct DrawVertex {
  Vector2 position;
  Rgba8 color{255, 255, 255, 255};
  Vector2 uv;       // texture coordinate, (0, 0) the texture's top-left corner, (1, 1) its bottom-right
  float depth = 0;  // 0 nearest, 1 farthest; read only with a depth buffer
};

// Half-open pixel rectangle [xMin, xMax) × [yMin, yMax).
struct PixelRect {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  constexpr bool operator==(const PixelRect&) const = default;
  bool empty() const { return xMax <= xMin || yMax <= yMin; }
  PixelRect Intersect(const PixelRect& o) const;
  static PixelRect Of(const RgbaImage& image) { return {0, 0, image.width(), image.height()}; }
  // Everything: no clipping beyond the target.
  static constexpr PixelRect Unbounded() { return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}; }
};

// A depth per pixel for the scene view: nearer fragments replace farther ones.
class DepthBuffer {
 public:
  DepthBuffer() = default;
  DepthBuffer(int width, int height) : width_(width), height_(height), depth_(Size(width, height), kFar) {}
  void Clear() { std::fill(depth_.begin(), depth_.end(), kFar); }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t& At(int x, int y) { return depth_[static_cast<size_t>(y) * width_ + x]; }
  static constexpr uint32_t kFar = 1u << 24;

 private:
  static size_t Size(int w, int h) { return w > 0 && h > 0 ? static_cast<size_t>(w) * h : 0; }
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> depth_;
};

struct DrawState {
  const RgbaImage* texture = nullptr;  // none: the colour alone
  bool repeat = false;                 // the texture tiles beyond its unit square instead of clamping
  PixelRect clip = PixelRect::Unbounded();
  DepthBuffer* depth = nullptr;  // none: no depth test
};

// Triangles as index triples into `vertices`; an index out of range skips its triangle. Both windings
// draw; degenerate triangles draw nothing.
void DrawTriangles(RgbaImage& target, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices,
                   const DrawState& state = {});

}  // namespace engine
