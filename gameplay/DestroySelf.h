// Lets an event wired in the editor (a clip's last frame, a button) remove the object it sits on.
#pragma once
#include "engine/core/Behaviour.h"

namespace Gameplay {

class DestroySelf : public engine::Behaviour {
  MV_OBJECT(DestroySelf, engine::Behaviour, "Gameplay.DestroySelf")
 public:
  void Destroy();
};

}  // namespace Gameplay
