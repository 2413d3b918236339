/*
 * Builds the mesh of a filled rectangle with rounded corners. OnPopulateMesh derives
 * unitsPerPixel_ from the canvas scale, cleans and fits the radii, and has AddArcFan emit each
 * corner large enough to round. The segment count and the fringe both read unitsPerPixel_, so it
 * must be set before the corners are built. The corners are then joined by vertex index, so the
 * order in which AddArcFan adds vertices must match the indices its caller computes.
 */
#include "foundation/RoundedRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace Common::UI {

using engine::Color;
using engine::Vector2;

namespace {
// The largest arc a corner gets, so that a huge canvas scale cannot ask for millions of vertices.
constexpr int kMaxSegments = 256;
}  // namespace

void RoundedRect::SetRadius(float r) { radius_.assign(1, r); }

void RoundedRect::SetRadius(float rightTop, float leftTop, float leftBottom, float rightBottom) {
  radius_ = {rightTop, leftTop, leftBottom, rightBottom};
}

// Segments grow with the square root of the radius in pixels: 100 pixels give floor(10 * 0.618034)
// + 1 = 7. A zero, negative or non-finite radius gives 1, and the cap comes before the cast so
// that the value fits an int.
int RoundedRect::RadiusToSegmentsCount(float r) const {
  float upp = std::isfinite(unitsPerPixel_) && unitsPerPixel_ > 0 ? unitsPerPixel_ : 1.f;
  float q = std::isfinite(r) && r > 0 ? r / upp : 0.f;
  double s = std::floor(std::sqrt(static_cast<double>(q)) * 0.618034) + 1;
  return static_cast<int>(std::min<double>(s, kMaxSegments));
}

void RoundedRect::AddArcFan(engine::VertexHelper& vh, int i, Vector2 c, float r, int s) {
  const Color color = this->color();
  Color fringe = color;
  fringe.a = 0;
  auto dir = [](float a) { return Vector2{std::sin(a), std::cos(a)}; };
  const int centre = vh.currentVertCount();
  Vector2 fanCentre = c;
  // Separate radii move the hub of the fan half a radius towards the middle of the arc. Only the
  // list's length is tested, so four equal entries still count as separate.
  if (!IsSameRadius()) fanCentre = c + dir((0.5f - static_cast<float>(i)) * halfPi) * (r / 2);
  vh.AddVert({fanCentre.x, fanCentre.y, 0}, color, {0, 0});
  for (int k = 0; k <= s; ++k) {
    float a = (static_cast<float>(k) / static_cast<float>(s) - static_cast<float>(i)) * halfPi;
    // Inner arc points step in by one pixel, while both ends stay at r to meet the straight edges.
    // Inner points exist only from two segments up, at a radius above 2.6 pixels, so d stays
    // positive.
    float d = (k == 0 || k == s || !smoothEdge_) ? r : r - unitsPerPixel_;
    Vector2 p = c + dir(a) * d;
    vh.AddVert({p.x, p.y, 0}, color, {0, 0});
    if (k < s) vh.AddTriangle(centre, centre + k + 1, centre + k + 2);
  }
  if (!smoothEdge_) return;
  const int firstFringe = vh.currentVertCount();
  // Tangents at neighbouring arc points meet at this distance; with one segment it is r * 1.414,
  // the square corner itself.
  float far = r / std::cos(quarterPi / static_cast<float>(s));  // π / (4s)
  for (int j = 0; j < s; ++j) {
    float a = ((static_cast<float>(j) + 0.5f) / static_cast<float>(s) - static_cast<float>(i)) * halfPi;
    Vector2 p = c + dir(a) * far;
    vh.AddVert({p.x, p.y, 0}, fringe, {0, 0});
  }
  auto arc = [&](int k) { return centre + 1 + k; };
  for (int j = 0; j < s; ++j) {
    vh.AddTriangle(arc(j + 1), arc(j), firstFringe + j);
    if (j > 0) vh.AddTriangle(arc(j), firstFringe + j - 1, firstFringe + j);
  }
}

void RoundedRect::OnPopulateMesh(engine::VertexHelper& vh) {
  engine::Canvas* c = canvas();
  float scale = c ? c->scaleFactor() : 1.f;
  unitsPerPixel_ = std::isfinite(scale) && scale > 0 ? 1.f / scale : 1.f;
  vh.Clear();
  auto* rt = rectTransform();
  if (!rt) return;
  engine::Rect rect = rt->rect();
  float w = rect.width, h = rect.height;
  if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0) return;
  Vector2 p = rt->pivot();
  const Vector2 corner[4] = {
      {w - w * p.x, h - h * p.y}, {-w * p.x, h - h * p.y}, {-w * p.x, -h * p.y}, {w - w * p.x, -h * p.y}};
  // One entry serves every corner, four are one each; any other count reads only what is there (the first
  // entry, or none at all for sharp corners) rather than past the list.
  float r[4] = {0, 0, 0, 0};
  if (radius_.size() == 4) {
    std::copy(radius_.begin(), radius_.end(), r);
  } else if (!radius_.empty()) {
    std::fill(r, r + 4, radius_[0]);
  }
  for (float& v : r) v = std::isfinite(v) ? std::clamp(v, 0.f, radiusMax) : 0.f;
  // Shrinks both radii of an edge in proportion: 80 and 40 on an edge of 100 become about 66.7 and
  // 33.3. Radii never grow here, so the height fits cannot undo the width fits.
  auto fit = [](float edge, float& a, float& b) {
    if (edge < a + b) {
      float k = edge / (a + b);
      a *= k;
      b *= k;
    }
  };
  fit(w, r[0], r[1]);
  fit(w, r[2], r[3]);
  fit(h, r[2], r[1]);
  fit(h, r[3], r[0]);
  const Vector2 centre[4] = {corner[0] - Vector2{r[0], r[0]}, corner[1] + Vector2{r[1], -r[1]},
                             corner[2] + Vector2{r[2], r[2]}, corner[3] + Vector2{-r[3], r[3]}};
  // Hub, first arc vertex and last arc vertex of each corner. A sharp corner uses one vertex for
  // all three, which collapses the surplus strip triangles.
  int C[4], S[4], E[4];
  for (int i = 0; i < 4; ++i) {
    int n = vh.currentVertCount();
    C[i] = n;
    if (r[i] > radiusMin) {
      int s = RadiusToSegmentsCount(r[i]);
      AddArcFan(vh, i, centre[i], r[i], s);
      S[i] = n + 1;
      E[i] = n + s + 1;
    } else {
      vh.AddVert({corner[i].x, corner[i].y, 0}, color(), {0, 0});
      S[i] = E[i] = C[i];
    }
  }
  vh.AddTriangle(C[2], C[1], C[0]);
  vh.AddTriangle(C[0], C[3], C[2]);
  // Arcs run clockwise, so the top strip joins the start of corner 0 to the end of corner 1; the
  // other three strips follow the same pattern.
  vh.AddTriangle(C[0], C[1], S[0]);
  vh.AddTriangle(S[0], E[1], C[1]);
  vh.AddTriangle(C[1], C[2], S[1]);
  vh.AddTriangle(S[1], E[2], C[2]);
  vh.AddTriangle(C[2], C[3], S[2]);
  vh.AddTriangle(S[2], E[3], C[3]);
  vh.AddTriangle(C[3], C[0], S[3]);
  vh.AddTriangle(S[3], E[0], C[0]);
}

void RoundedRect::Fields(engine::FieldVisitor& v) {
  Graphic::Fields(v);
  v("radius", radius_)("smoothEdge", smoothEdge_);
}

}  // namespace Common::UI
