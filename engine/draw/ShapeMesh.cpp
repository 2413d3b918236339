/*
 * Builds pictures as indexed triangles and hands them to the rasterizer. Each shape appends to the
 * mesh's two shared vectors, so one mesh can hold a whole batch and earlier indices stay valid
 * until it is cleared. Sliced frames and full radial fills are made of plain quads; a partial
 * radial fill is a fan around the centre. Nothing is in pixels until the last step, which maps and
 * tints a copy of the vertices and leaves the mesh as it was.
 */
#include "engine/draw/ShapeMesh.h"

#include <cmath>

namespace engine {

namespace {
// NaN and infinite sizes fail here too, so the divisions and strips below work on a finite,
// positive size.
bool Drawable(const Rect& r) {
  return std::isfinite(r.width) && std::isfinite(r.height) && r.width > 0 && r.height > 0;
}
Vector2 Lerp2(const Rect& r, float u, float v) { return {r.x + r.width * u, r.y + r.height * v}; }
}  // namespace

uint32_t ShapeMesh::Add(Vector2 position, Color color, Vector2 uv) {
  vertices.push_back({position, color, uv});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void ShapeMesh::Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

void ShapeMesh::AddQuad(const Rect& rect, const Rect& uv, Color color) {
  if (!Drawable(rect)) return;
  uint32_t lb = Add({rect.xMin(), rect.yMin()}, color, {uv.xMin(), uv.yMin()});
  uint32_t lt = Add({rect.xMin(), rect.yMax()}, color, {uv.xMin(), uv.yMax()});
  uint32_t rt = Add({rect.xMax(), rect.yMax()}, color, {uv.xMax(), uv.yMax()});
  uint32_t rb = Add({rect.xMax(), rect.yMin()}, color, {uv.xMax(), uv.yMin()});
  Triangle(lb, lt, rt);
  Triangle(rt, rb, lb);
}

void ShapeMesh::AddSliced(const Rect& rect, const Rect& uv, Vector4 border, Vector4 uvBorder, Color color,
                          bool fillCenter) {
  if (!Drawable(rect)) return;
  // A negative, NaN or infinite border counts as no border.
  auto nonNegative = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.f; };
  float l = nonNegative(border.x), b = nonNegative(border.y), r = nonNegative(border.z),
        t = nonNegative(border.w);
  // Width 30 with borders 20 and 40 gives k = 0.5, so they become 10 and 20 and the middle column
  // vanishes.
  if (l + r > rect.width) {
    float k = rect.width / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > rect.height) {
    float k = rect.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - r, rect.xMax()};
  const float ys[4] = {rect.yMin(), rect.yMin() + b, rect.yMax() - t, rect.yMax()};
  // The texture borders are not scaled by k: a shrunken corner still shows its whole texture area,
  // squeezed.
  const float us[4] = {uv.xMin(), uv.xMin() + uvBorder.x, uv.xMax() - uvBorder.z, uv.xMax()};
  const float vs[4] = {uv.yMin(), uv.yMin() + uvBorder.y, uv.yMax() - uvBorder.w, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Drops strips without a border or a middle, and those that rounding after the shrink turned
      // slightly negative.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      AddQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
              {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color);
    }
}

void ShapeMesh::AddRadial360(const Rect& rect, const Rect& uv, Color color, float amount, int origin,
                             bool clockwise) {
  // Written as a negation so that a NaN amount is rejected as well.
  if (!Drawable(rect) || !(amount > 0)) return;
  if (amount >= 1) {
    AddQuad(rect, uv, color);
    return;
  }
  // Work in the rect's square [-1, 1]²: a point there maps to the rect and to the texture alike.
  auto place = [&](Vector2 s) {
    float u = (s.x + 1) / 2, v = (s.y + 1) / 2;
    return std::pair{Lerp2(rect, u, v), Lerp2(uv, u, v)};
  };
  // Angles in quarter turns from +x, counter-clockwise; the origin edge's midpoint comes first.
  static const float kOriginQuarter[4] = {3, 0, 1, 2};  // bottom, right, top, left
  // The double modulo keeps the index in 0..3 for any origin; -1 becomes 3, the left edge.
  float start = kOriginQuarter[((origin % 4) + 4) % 4];
  float dir = clockwise ? -1.f : 1.f;
  // Dividing by the larger component pushes the point from the circle out to the square's edge:
  // half a quarter turn gives (0.707, 0.707), hence the corner (1, 1).
  auto onSquare = [](float quarters) {
    double a = quarters * (3.14159265358979323846 / 2);
    double cx = std::cos(a), cy = std::sin(a);
    double m = std::max(std::fabs(cx), std::fabs(cy));
    return Vector2{static_cast<float>(cx / m), static_cast<float>(cy / m)};
  };
  auto [c, cuv] = place({0, 0});
  uint32_t centre = Add(c, color, cuv);
  auto addPoint = [&](Vector2 s) {
    auto [p, puv] = place(s);
    return Add(p, color, puv);
  };
  uint32_t prev = addPoint(onSquare(start));
  // From the bottom, clockwise, amount 0.25 sweeps 1 quarter: the loop adds the corner at 2.5
  // quarters, (-1, -1), and the end point falls at 2 quarters, (-1, 0), filling the lower left
  // quadrant. A sweep that ends exactly on a corner leaves that corner to the end point.
  float sweep = amount * 4;  // in quarter turns
  // Corners sit at the odd half-quarters from +x; the first one after the start is half a quarter on.
  for (float k = 0.5f; k < sweep; k += 1.f) {
    uint32_t corner = addPoint(onSquare(start + dir * k));
    Triangle(centre, prev, corner);
    prev = corner;
  }
  uint32_t last = addPoint(onSquare(start + dir * sweep));
  Triangle(centre, prev, last);
}

void DrawShapeMesh(RgbaImage& target, const ShapeMesh& mesh, const PixelMapping& map, const DrawState& state,
                   Color tint) {
  // Vertices keep their order, so the mesh's indices can be passed on unchanged.
  std::vector<DrawVertex> verts;
  verts.reserve(mesh.vertices.size());
  for (const ShapeVertex& v : mesh.vertices)
    verts.push_back({map(v.position), Rgba8::From(v.color * tint), {v.uv.x, 1 - v.uv.y}});
  DrawTriangles(target, verts, mesh.indices, state);
}

}  // namespace engine
