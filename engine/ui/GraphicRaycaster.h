// The raycaster of a canvas: it hits the canvas's active graphics that are raycast targets, not switched
// off by a canvas group, inside their clip rectangles and containing the point. Graphics under a nested
// canvas that has a raycaster of its own are left to that one. Overlay canvases rank above the rest.
#pragma once
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
  MV_OBJECT(GraphicRaycaster, BaseRaycaster, "Engine.UI.GraphicRaycaster")
 public:
  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;
  int priority() const override;
  Camera* eventCamera() const override;
  Canvas* canvas() const;

  // "ignoreReversedGraphics".
  void Fields(FieldVisitor& v) override {
    BaseRaycaster::Fields(v);
    v("ignoreReversedGraphics", ignoreReversed_);
  }

 private:
  bool ignoreReversed_ = true;
};

}  // namespace engine
