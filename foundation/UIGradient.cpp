/*
 * Both effects first flatten the mesh into separate triangles, then rewrite its vertices in place:
 * one replaces colours and keeps positions, the other replaces positions and keeps colours. Each
 * does nothing while its component is inactive or disabled. Places are taken as fractions across
 * and up, measured by the gradient against the mesh's own bounds and by the distortion against the
 * element's rectangle.
 */
#include "foundation/UIGradient.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"

namespace Common::UI {

using engine::Vector2;

namespace {
// The mesh as a plain list of triangle corners, as the effects take and give it back.
void ToTriangleList(engine::VertexHelper& vh) {
  std::vector<engine::UIVertex> list;
  list.reserve(vh.indices().size());
  // Indices left over after the last full triple are dropped, and so is a triangle that points
  // past the vertices.
  for (size_t i = 0; i + 2 < vh.indices().size(); i += 3) {
    uint32_t a = vh.indices()[i], b = vh.indices()[i + 1], c = vh.indices()[i + 2];
    if (a >= vh.vertices().size() || b >= vh.vertices().size() || c >= vh.vertices().size()) continue;
    list.insert(list.end(), {vh.vertices()[a], vh.vertices()[b], vh.vertices()[c]});
  }
  // The old vertices are read until the list is complete, so they are replaced only now. Shared
  // corners become copies: a quad of 4 vertices and 6 indices ends with 6 vertices, indexed 0 to
  // 5.
  vh.vertices() = std::move(list);
  vh.indices().resize(vh.vertices().size());
  for (size_t i = 0; i < vh.indices().size(); ++i) vh.indices()[i] = static_cast<uint32_t>(i);
}
}  // namespace

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  const int s = static_cast<int>(style);
  // Checked before the mesh is touched, so an unknown style leaves it as it was.
  if (s < 0 || s > 5) {
    engine::Log::Error("Not implemented: Style = " + std::to_string(s));
    return;
  }
  ToTriangleList(vh);
  auto& verts = vh.vertices();
  if (verts.empty()) {
    min = max = {0, 0};
    normalizer = {1, 1};
    return;
  }
  min = max = {verts[0].position.x, verts[0].position.y};
  for (const auto& v : verts) {
    min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
    max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
  }
  // The floor of 1 avoids a division by zero; a mesh 0.5 wide gets a factor of 1, so its u runs
  // only from 0 to 0.5.
  normalizer = {1 / std::max(1.f, max.x - min.x), 1 / std::max(1.f, max.y - min.y)};
  for (auto& v : verts) {
    float u = (v.position.x - min.x) * normalizer.x, w = (v.position.y - min.y) * normalizer.y;
    // With bounds of at least 1 each way this is 0 at the centre, 1 at the middle of an edge and
    // about 1.41 in a corner, so the ramp can be asked for a place beyond 1.
    float radial = std::hypot(2 * u - 1, 2 * w - 1);
    engine::Color c;
    switch (style) {
      case Style::Horizontal:
        c = gradient.Evaluate(u);
        break;
      case Style::Vertical:
        c = gradient.Evaluate(w);
        break;
      case Style::Diagonal:
        c = gradient.Evaluate((u + w) / 2);
        break;
      case Style::Codiagonal:
        // Runs from the top left (u 0, w 1 gives 0) to the bottom right (u 1, w 0 gives 1).
        c = gradient.Evaluate((u + 1 - w) / 2);
        break;
      case Style::Radial:
        c = gradient.Evaluate(radial);
        break;
      case Style::XYRadius2RGB:
        c = {u, w, radial, 1};
        break;
    }
    // The vertex keeps its own alpha; that of the ramp is not used.
    v.color = {c.r, c.g, c.b, v.color.a};
  }
}

void Gradient::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("style", style)("gradient", gradient);
}

void Distortion::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt) return;
  engine::Rect r = rt->rect();
  const Vector2 lb = Vector2{r.xMin(), r.yMin()} + offsetLeftBottom_;
  const Vector2 lt = Vector2{r.xMin(), r.yMax()} + offsetLeftTop_;
  const Vector2 rb = Vector2{r.xMax(), r.yMin()} + offsetRightBottom_;
  const Vector2 rtc = Vector2{r.xMax(), r.yMax()} + offsetRightTop_;
  // A rectangle of no width or height has no inside to blend over: its vertices sit on its left or
  // bottom edge rather than dividing by zero.
  ToTriangleList(vh);
  const bool hasWidth = std::isfinite(r.width) && r.width != 0,
             hasHeight = std::isfinite(r.height) && r.height != 0;
  for (auto& v : vh.vertices()) {
    float u = hasWidth ? (v.position.x - r.xMin()) / r.width : 0.f;
    float w = hasHeight ? (v.position.y - r.yMin()) / r.height : 0.f;
    // Blends up the left and right edges by w, then across by u. In a 100 by 100 rectangle at the
    // origin, with only the right top corner offset by (10, 0), the centre goes from (50, 50) to
    // (52.5, 50). Vertices outside the rectangle are extrapolated by the same formula.
    Vector2 left = lb + (lt - lb) * w, right = rb + (rtc - rb) * w;
    Vector2 p = left + (right - left) * u;
    v.position = {p.x, p.y, 0};
  }
}

void Distortion::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("offsetLeftBottom", offsetLeftBottom_)("offsetLeftTop", offsetLeftTop_)(
      "offsetRightBottom", offsetRightBottom_)("offsetRightTop", offsetRightTop_);
}

}  // namespace Common::UI
