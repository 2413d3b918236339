// The waits of the scene props' loops: a wait from editor data is a number of seconds of at least 0, so a
// zero, negative or non-numeric value waits one frame and no loop spins within a frame or stalls for good.
#pragma once
#include <cmath>

namespace Gameplay {

struct PropTime {
  static float Seconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.f; }
};

}  // namespace Gameplay
