/*
 * Passes pointer events on as drag events with the locked axes held still. OnPointerDown must come
 * first, as it stores the position that AlignPosition pins those axes to.
 */
#include "ui/RectResizerHandle.h"

namespace UI {

void RectResizerHandle::AlignPosition(engine::Vector2& position, engine::Vector2& delta) const {
  // With type_ 1, a press at (100, 50) and a drag to (130, 70) by (30, 20) give (130, 50) and (30,
  // 0).
  if (!(type_ & static_cast<int>(Axis::Horizontal))) {
    position.x = dragPositionInitial_.x;
    delta.x = 0;
  }
  if (!(type_ & static_cast<int>(Axis::Vertical))) {
    position.y = dragPositionInitial_.y;
    delta.y = 0;
  }
}

void RectResizerHandle::OnPointerDown(engine::PointerEventData& e) {
  dragPositionInitial_ = e.position;
  OnDragStart.Invoke(e.position);
}

void RectResizerHandle::OnDrag(engine::PointerEventData& e) {
  engine::Vector2 p = e.position, d = e.delta;
  AlignPosition(p, d);
  OnDragMove.Invoke(p, d);
}

void RectResizerHandle::OnPointerUp(engine::PointerEventData& e) {
  engine::Vector2 p = e.position, d;
  AlignPosition(p, d);
  OnDragFinish.Invoke(p);
}

void RectResizerHandle::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("handleType", type_);
}

}  // namespace UI
