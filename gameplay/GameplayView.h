// The touch surface over the tower: pointer input becomes camera gestures (turning, moving up and down,
// pinch zoom, flings, the mouse wheel) and taps. A tap raises onTap with its screen position (the tap
// adder pays it) and the static OnScreenTap (the level progress counts it).
#pragma once
#include "foundation/Event.h"

namespace Gameplay {

class GameplayView {
 public:
  static Common::EventConcrete<>& OnScreenTap();
};

}  // namespace Gameplay
