// The transform of a UI object: a rectangle laid out in its parent's rectangle by anchors (fractions of
// the parent), an anchored position (the pivot's offset from the anchors' reference point), a size delta
// (the size beyond the anchors' span) and a pivot. It is the object's transform (added with
// AddComponent<RectTransform>(), or by "rect": true in a scene file), so the usual position, rotation and
// scale maths work on it; the layout keeps the local position in step:
//   rect size = parent size ⊙ (anchorMax − anchorMin) + sizeDelta, placed at −pivot ⊙ size;
//   local xy  = parent rect min + parent size ⊙ lerp(anchorMin, anchorMax, pivot) + anchoredPosition.
// When the rectangle changes, its rectangle children are placed again and the UI components on every
// object whose size changed hear OnRectTransformDimensionsChange.
#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
  MV_OBJECT(RectTransform, Transform, "Engine.RectTransform")
 public:
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 v);
  // The corners' offsets from their anchors; setting one keeps the other corner in place.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // The rectangle in this object's local space (its origin is the pivot).
  Rect rect() const;
  // Corners in local or world space: lower-left, upper-left, upper-right, lower-right.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  // Anchors this side to the parent's edge `inset` units in, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Sets the size along an axis without moving the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The parent's rectangle, or an empty one at the origin when the parent is no rectangle.
  Rect parentRect() const;

  // Children placed again and the size hook raised as if the rectangle had been `oldRect` until now.
  // The canvas calls it after resizing its root; the setters do it themselves.
  void RectChanged(Rect oldRect);

  // "anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"; reading also takes "offsetMin"
  // and "offsetMax", applied last.
  void Fields(FieldVisitor& v) override;

 private:
  Vector2 ReferencePoint(Rect parent) const;  // where anchoredPosition (0, 0) puts the pivot
  Rect RectIn(Rect parent) const;
  void Place(Rect parent, Vector2 anchored);
  // Runs `change`, keeping the anchored position, then lays out again.
  template <class F> void Change(F&& change);
  void ParentChanged(Rect oldParent, Rect newParent);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Rect rect_;  // kept while the transform is current (Transform::Fresh)
};

}  // namespace engine
