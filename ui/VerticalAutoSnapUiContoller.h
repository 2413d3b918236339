// Snaps a vertical scroll view to whole items: when a drag ends, the content glides to the multiple of the
// item height nearest to where the fling would carry it, and a new touch stops the glide. The item height
// is the sum of the distinct heights of the content's children. A view that cannot be measured (no
// children, zero heights, content shorter than one item) or cannot glide (a zero deceleration rate or
// frame time) stays where it is.
#pragma once
#include <cstddef>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

namespace UI {

class VerticalAutoSnapUiContoller : public engine::UIBehaviour,
                                    public engine::IPointerDownHandler,
                                    public engine::IEndDragHandler {
  MV_OBJECT(VerticalAutoSnapUiContoller, engine::UIBehaviour, "UI.VerticalAutoSnapUiContoller")
 public:
  // Heights that differ by less than a rounding are one height.
  struct FloatApproxComparer {
    static const FloatApproxComparer Instance;
    bool Equals(float a, float b) const;
    size_t Hash(float v) const;
  };

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  // The item height; 0 when the content has no children or no height.
  float GetHeightStep() const;
  // Glides towards the nearest whole item from the content's position and a vertical velocity (content
  // units per second); false when the view stays where it is.
  bool Snap(float velocity);
  bool IsSnapping() const { return static_cast<bool>(snap_); }
  float Target() const { return target_; }

 protected:
  void Awake() override;

 private:
  engine::Routine Glide(engine::Vector2 target, float velocity, float duration);
  void StopSnap();

  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::RoutineHandle snap_;
  float target_ = 0;
};

}  // namespace UI
