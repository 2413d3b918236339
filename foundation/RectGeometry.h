// The geometry of a UI rectangle as a value: anchors (fractions of the parent) and corner offsets (UI
// units), with interpolation, re-anchoring that keeps a corner in place, distance and clamping, and the
// round trip to a RectTransform. Calls that move corners in the parent take the parent's size.
#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Common {

struct RectGeometry {
  engine::Vector2 anchorMin;
  engine::Vector2 anchorMax;
  engine::Vector2 offsetMin;
  engine::Vector2 offsetMax;

  static const RectGeometry Full;  // anchors (0, 0)-(1, 1), no offsets: the parent's whole rectangle

  RectGeometry() = default;
  RectGeometry(engine::Vector2 anchorMin_, engine::Vector2 anchorMax_)
      : anchorMin(anchorMin_), anchorMax(anchorMax_) {}
  RectGeometry(engine::Vector2 anchorMin_, engine::Vector2 anchorMax_, engine::Vector2 offsetMin_,
               engine::Vector2 offsetMax_)
      : anchorMin(anchorMin_), anchorMax(anchorMax_), offsetMin(offsetMin_), offsetMax(offsetMax_) {}
  RectGeometry(float anchorMinX, float anchorMinY, float anchorMaxX, float anchorMaxY, float offsetMinX,
               float offsetMinY, float offsetMaxX, float offsetMaxY)
      : anchorMin(anchorMinX, anchorMinY),
        anchorMax(anchorMaxX, anchorMaxY),
        offsetMin(offsetMinX, offsetMinY),
        offsetMax(offsetMaxX, offsetMaxY) {}
  explicit RectGeometry(const engine::RectTransform& rect)
      : anchorMin(rect.anchorMin()),
        anchorMax(rect.anchorMax()),
        offsetMin(rect.offsetMin()),
        offsetMax(rect.offsetMax()) {}

  // Writes anchorMin, anchorMax, offsetMin and offsetMax, in that order.
  void Apply(engine::RectTransform& rect) const;

  static RectGeometry Lerp(const RectGeometry& a, const RectGeometry& b, float t);  // t clamped to [0, 1]
  static RectGeometry LerpUnclamped(const RectGeometry& a, const RectGeometry& b, float t);

  // Moves the anchor and shifts the offset so the corner keeps its place in a parent of that size.
  void SetInvariantAnchorMin(engine::Vector2 anchor, engine::Vector2 parentSize);
  void SetInvariantAnchorMax(engine::Vector2 anchor, engine::Vector2 parentSize);

  // The squared distance of the two rectangles' corners, summed, in UI units.
  float SqrDistance(const RectGeometry& other, engine::Vector2 parentSize) const;

  // Keeps this rectangle's anchors and limits each offset component between those of `min` and `max`,
  // both first re-anchored to this rectangle's anchors.
  void Clamp(RectGeometry min, RectGeometry max, engine::Vector2 parentSize);

  bool operator==(const RectGeometry&) const = default;
  void Fields(engine::FieldVisitor& v) {
    v("anchorMin", anchorMin)("anchorMax", anchorMax)("offsetMin", offsetMin)("offsetMax", offsetMax);
  }
};

}  // namespace Common
