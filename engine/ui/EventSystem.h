// Turns the frame's input into pointer events. It runs once a frame between the Start and Update passes:
// for each finger (and the mouse, pointer -1, once the feed has seen one) it raycasts, then sends enter
// and exit as the hovered object changes, down on press, initialise-drag to the drag handler, begin-drag
// once the pointer moved the drag threshold from where it was pressed, drag while moving, and on release
// up, click (only when the handler that took the down is the one under the pointer and no drag began),
// drop and end-drag; scroll goes to the object under the mouse. Each event goes to the first handler up
// the hierarchy from the hit. The first enabled event system does the work.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem : public UIBehaviour {
  MV_OBJECT(EventSystem, UIBehaviour, "Engine.UI.EventSystem")
 public:
  static EventSystem* current();

  // Pixels a pointer must move from its press before a drag begins.
  int pixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }

  // Every hit at the pointer's position, best first.
  void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const;
  // Whether a pointer (a finger id, or -1 for the mouse) is over a UI object that something hit.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The state of a pointer while it is known (pressed or hovering); null otherwise.
  PointerEventData* GetPointer(int pointerId);

  // The object that has the keyboard focus (an input field being edited), or null.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go) { selected_ = go; }

  // The frame's processing (the frame loop calls it through the current system).
  void Process();

  // "pixelDragThreshold".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<PointerEventData> Pointer(int id);
  void Raycast(PointerEventData& e);
  void Press(PointerEventData& e);
  void Release(PointerEventData& e);
  void Move(PointerEventData& e);
  void Drag(PointerEventData& e);
  void EnterExit(PointerEventData& e, GameObject* newEnter);

  int dragThreshold_ = 10;
  // Shared so that a handler that disables the system mid-event leaves the pointer being processed alive.
  std::map<int, std::shared_ptr<PointerEventData>> pointers_;
  Ref<GameObject> selected_;
};

namespace detail {
// The frame's event pass (engine/core/Engine.cpp).
void RunEventSystems();
}  // namespace detail

}  // namespace engine
