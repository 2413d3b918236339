// Conversions between screen pixels and UI rectangles. `camera` is the camera a world-space canvas is
// seen through; null means a screen-space canvas, where a world point's x and y are its screen pixels.
#pragma once
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class RectTransformUtility {
 public:
  // The point on the rectangle's plane under a screen point, in world space; false when the plane is
  // seen edge-on.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& world);
  // The same point in the rectangle's local space (the pivot is the origin).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // The screen rectangle a UI rectangle covers (the bounds of its corners).
  static Rect ScreenRect(const RectTransform* rect, const Camera* camera);
};

}  // namespace engine
