// Clips the graphics below it to its rectangle: a scroll view's viewport. Points outside it do not hit
// the graphics it clips either.
#pragma once
#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour {
  MV_OBJECT(RectMask2D, UIBehaviour, "Engine.UI.RectMask2D")
 public:
  // Whether a screen point is inside every enabled clip at or above `go`.
  static bool PassesClips(const GameObject* go, Vector2 screenPoint, const Camera* eventCamera = nullptr);
  // The screen rectangle that the enabled clips at or above `go` leave visible (the whole screen when
  // none); empty when they do not overlap.
  static Rect ClipRect(const GameObject* go);
};

}  // namespace engine
