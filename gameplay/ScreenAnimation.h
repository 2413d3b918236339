// A picture that plays as a film on a screen: every `animationChangingFrameCooldownSec` seconds the next
// of `frames` (after the last, the first again) becomes the main texture of the renderer's shared
// material, so every screen sharing it plays along. The first change shows frame 1. Switched off and on
// again, it goes on from the frame it showed.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

namespace Gameplay {

class ScreenAnimation : public engine::Behaviour {
  MV_OBJECT(ScreenAnimation, engine::Behaviour, "Gameplay.ScreenAnimation")
 public:
  int Frame() const { return frame; }
  engine::Material* Material() const { return material.get(); }

  // "frames", "animationChangingFrameCooldownSec", "material".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Play();
  engine::Routine Playing();

  std::vector<engine::Ref<engine::NamedAsset>> frames;
  float animationChangingFrameCooldownSec = 0;
  engine::Ref<engine::Material> material;
  int frame = 0;
  bool started = false;
  engine::RoutineHandle playing;
};

}  // namespace Gameplay
