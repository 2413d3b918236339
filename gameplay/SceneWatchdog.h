// Makes sure another scene is loaded: when it is not there yet, it is loaded additively. A building scene
// opened by itself brings in the game scene this way; once the job is done the watchdog removes itself.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace Gameplay {

class SceneWatchdog : public engine::Behaviour {
  MV_OBJECT(SceneWatchdog, engine::Behaviour, "Gameplay.SceneWatchdog")
 public:
  const std::string& Scene() const { return scene; }

  // "scene": the name of the scene to make sure of.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  engine::Routine Watch();

  std::string scene;
};

}  // namespace Gameplay
