// A rectangle that fills the part of its parent the resizable menu panel leaves free: it hangs from one
// edge of the parent and reaches to the panel, following the panel while it resizes, and when its size on
// screen changes otherwise (its scale).
#pragma once
#include <cstdint>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace UI {

class RectResizer;

class SplitScreen : public engine::UIBehaviour {
  MV_OBJECT(SplitScreen, engine::UIBehaviour, "UI.SplitScreen")
 public:
  void UpdateGeometry();
  RectResizer* source() const { return source_.get(); }

  // "source", "edge" (0 left, 1 right, 2 top, 3 bottom), "inset", "offset".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float PanelHeight() const;
  engine::Ref<RectResizer> source_;
  engine::RectTransform::Edge edge_ = engine::RectTransform::Edge::Top;
  float inset_ = 0;
  float offset_ = 0;
  float appliedHeight_ = 0;
  // The panel's height as last measured, with the world versions of the panel and of this object's parent
  // then (versions are never reused, so they also name the two transforms): a still panel is measured once.
  struct Measured {
    uint64_t panel = 0, parent = 0;
    float height = 0;
  };
  mutable Measured measured_;
};

}  // namespace UI
