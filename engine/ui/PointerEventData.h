// One pointer's state as the event system sends it to handlers: where it is and was pressed, what it
// entered, pressed and drags, whether it is dragging, and what the raycasts found. Objects are held by
// handle, so a handler that destroys one leaves a null here, never a dangling pointer.
#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class BaseRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<BaseRaycaster> module;
  float distance = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;
  int sortingOrder = 0;
  int depth = 0;  // draw order within its canvas, later on top
  int index = 0;  // position in the raycaster's own answer
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = 0;  // a finger's id; the mouse is -1
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  double clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerClick;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  // A handler that consumed the event marks it used; nothing behind it should act on it.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }

 private:
  bool used_ = false;
};

}  // namespace engine
