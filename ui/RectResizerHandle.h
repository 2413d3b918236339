// A grip of the resizable panel: it turns a finger's press, drag and release into moves along the axes it
// allows; on a locked axis the position stays where the press began and the delta is 0.
#pragma once
#include <cstdint>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace UI {

class RectResizerHandle : public engine::UIBehaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IDragHandler {
  MV_OBJECT(RectResizerHandle, engine::UIBehaviour, "UI.RectResizerHandle")
 public:
  enum class Axis : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

  Common::EventOf<RectResizerHandle, engine::Vector2> OnDragStart;
  Common::EventOf<RectResizerHandle, engine::Vector2, engine::Vector2> OnDragMove;
  Common::EventOf<RectResizerHandle, engine::Vector2> OnDragFinish;

  int type() const { return type_; }
  void SetType(int axes) { type_ = axes; }
  // Keeps the position on the start's value and the delta at 0 along every locked axis.
  void AlignPosition(engine::Vector2& position, engine::Vector2& delta) const;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  // "handleType" (flags: 1 horizontal, 2 vertical; not "type", which names the class in scene files).
  void Fields(engine::FieldVisitor& v) override;

 private:
  int type_ = 3;
  engine::Vector2 dragPositionInitial_;
};

}  // namespace UI
