// Opens the next scene of the build list in place of the first one, after the first frame. It stands in
// for the services kit, which does this once its own start-up is done; the first scene keeps it only until
// that kit exists.
#pragma once
#include "engine/core/Behaviour.h"

namespace Gameplay {

class NextSceneLoader : public engine::Behaviour {
  MV_OBJECT(NextSceneLoader, engine::Behaviour, "Gameplay.NextSceneLoader")

 protected:
  void Start() override;

 private:
  engine::Routine LoadNext();
};

}  // namespace Gameplay
