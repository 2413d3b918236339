// The triangle lists of UI pictures before they reach the screen: plain quads, 9-sliced frames and radial
// fills, in the element's own UI space (x right, y up) with texture coordinates whose v also runs up. The
// canvas pass maps them to pixels; zero or negative sizes and out-of-range amounts add nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/draw/Rasterizer.h"

namespace engine {

struct ShapeVertex {
  Vector2 position;
  Color color = Color::White();
  Vector2 uv;  // (0, 0) the texture's bottom-left, (1, 1) its top-right
};

struct ShapeMesh {
  std::vector<ShapeVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  uint32_t Add(Vector2 position, Color color, Vector2 uv = {});
  void Triangle(uint32_t a, uint32_t b, uint32_t c);

  // One quad over `rect` showing the texture area `uv`.
  void AddQuad(const Rect& rect, const Rect& uv, Color color);
  // A 9-slice: the borders (left, bottom, right, top in UI units) keep their size while the middle
  // stretches; `uvBorder` gives the same borders in texture coordinates. Borders wider than the rect
  // shrink in proportion, as a small button still shows both of its ends.
  void AddSliced(const Rect& rect, const Rect& uv, Vector4 border, Vector4 uvBorder, Color color,
                 bool fillCenter = true);
  // The part of `rect` swept from `origin` by `amount` of a full turn, measured in the rect's own square
  // (a quarter is exactly one quadrant at any aspect). Origins: 0 bottom, 1 right, 2 top, 3 left.
  void AddRadial360(const Rect& rect, const Rect& uv, Color color, float amount, int origin, bool clockwise);
};

// Where a UI point lands in the picture: pixel = (a x + c y + tx, b x + d y + ty). An overlay canvas of scale
// k on a picture h pixels high is {k, 0, 0, -k, left, h - bottom}.
struct PixelMapping {
  float a = 1, b = 0, c = 0, d = -1, tx = 0, ty = 0;
  Vector2 operator()(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// Draws the mesh through the mapping; texture v is flipped to the picture's rows; colours are multiplied
// by `tint`.
void DrawShapeMesh(RgbaImage& target, const ShapeMesh& mesh, const PixelMapping& map, const DrawState& state,
                   Color tint = Color::White());

}  // namespace engine
