/*
 * Works on rectangles whose corners lie at parentSize * anchor + offset on each axis. Re-anchoring
 * and distance both rest on that sum, and Clamp re-anchors its two limits first so that offsets
 * alone can be compared. Interpolation blends the four vectors separately and needs no parent
 * size.
 */
#include "foundation/RectGeometry.h"

#include <algorithm>

namespace Common {
namespace {
engine::Vector2 Scale(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float SqrMagnitude(engine::Vector2 v) { return v.x * v.x + v.y * v.y; }
// Between two limits in either order: the smallest panel's lower offsets lie above the largest one's.
float Between(float v, float a, float b) { return engine::Mathf::Clamp(v, std::min(a, b), std::max(a, b)); }
engine::Vector2 Between(engine::Vector2 v, engine::Vector2 a, engine::Vector2 b) {
  return {Between(v.x, a.x, b.x), Between(v.y, a.y, b.y)};
}
}  // namespace

const RectGeometry RectGeometry::Full{{0, 0}, {1, 1}};

void RectGeometry::Apply(engine::RectTransform& rect) const {
  rect.SetAnchorMin(anchorMin);
  rect.SetAnchorMax(anchorMax);
  rect.SetOffsetMin(offsetMin);
  rect.SetOffsetMax(offsetMax);
}

RectGeometry RectGeometry::Lerp(const RectGeometry& a, const RectGeometry& b, float t) {
  return LerpUnclamped(a, b, engine::Mathf::Clamp01(t));
}

RectGeometry RectGeometry::LerpUnclamped(const RectGeometry& a, const RectGeometry& b, float t) {
  using engine::Vector2;
  return {Vector2::LerpUnclamped(a.anchorMin, b.anchorMin, t),
          Vector2::LerpUnclamped(a.anchorMax, b.anchorMax, t),
          Vector2::LerpUnclamped(a.offsetMin, b.offsetMin, t),
          Vector2::LerpUnclamped(a.offsetMax, b.offsetMax, t)};
}

void RectGeometry::SetInvariantAnchorMin(engine::Vector2 anchor, engine::Vector2 parentSize) {
  // The offset must change before the anchor is overwritten, because the difference needs the old
  // one. In a parent 200 wide, an anchor moved from 0.5 to 0 turns offset 10 into 10 + 200 * 0.5 =
  // 110, and the corner stays at 110.
  offsetMin += Scale(parentSize, anchorMin - anchor);
  anchorMin = anchor;
}

void RectGeometry::SetInvariantAnchorMax(engine::Vector2 anchor, engine::Vector2 parentSize) {
  offsetMax += Scale(parentSize, anchorMax - anchor);
  anchorMax = anchor;
}

float RectGeometry::SqrDistance(const RectGeometry& other, engine::Vector2 parentSize) const {
  engine::Vector2 lower = Scale(parentSize, anchorMin - other.anchorMin) + offsetMin - other.offsetMin;
  engine::Vector2 upper = Scale(parentSize, anchorMax - other.anchorMax) + offsetMax - other.offsetMax;
  return SqrMagnitude(lower) + SqrMagnitude(upper);
}

void RectGeometry::Clamp(RectGeometry min, RectGeometry max, engine::Vector2 parentSize) {
  // Both limits are copies, so re-anchoring them does not touch the caller's geometries. Offsets
  // measured from different anchors could not be compared.
  for (RectGeometry* g : {&min, &max}) {
    g->SetInvariantAnchorMin(anchorMin, parentSize);
    g->SetInvariantAnchorMax(anchorMax, parentSize);
  }
  offsetMin = Between(offsetMin, min.offsetMin, max.offsetMin);
  offsetMax = Between(offsetMax, min.offsetMax, max.offsetMax);
}

}  // namespace Common
