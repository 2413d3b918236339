// Placed in the first scene so the player's progress starts loading with the game: touching the
// instance loads the asset, which waits for Balance and then reads the local copy. The start-up
// sequence asks for it again later and waits for its readiness.
#pragma once
#include "data/Progress.h"
#include "engine/core/Behaviour.h"

namespace Data {

class ProgressStarter : public engine::Behaviour {
  MV_OBJECT(ProgressStarter, engine::Behaviour, "Data.ProgressStarter")

 protected:
  void Awake() override {
    if (Progress* progress = Progress::Instance()) progress->Init();
  }
};

}  // namespace Data
