// The layout of a UI rectangle inside its parent's rectangle: anchors as fractions of the parent, the
// offsets of the lower-left and upper-right corners from their anchors in UI units, and the pivot. The
// first piece of the UI toolkit; it sits on the object beside its Transform. Plain values only: the
// rectangle's size needs the parent's size, which the caller gives where it matters.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
  MV_OBJECT(RectTransform, Component, "Engine.RectTransform")
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  Vector2 offsetMin() const { return offsetMin_; }
  void SetOffsetMin(Vector2 v) { offsetMin_ = v; }
  Vector2 offsetMax() const { return offsetMax_; }
  void SetOffsetMax(Vector2 v) { offsetMax_ = v; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }

  // The usual derived views: the size beyond the anchors' span, and the pivot's place from the anchors.
  Vector2 sizeDelta() const { return offsetMax_ - offsetMin_; }
  Vector2 anchoredPosition() const;

  void Fields(FieldVisitor& v) override;

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 offsetMin_{-50, -50};
  Vector2 offsetMax_{50, 50};
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
