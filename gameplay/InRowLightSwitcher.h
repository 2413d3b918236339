// A running light chain: every `stepSize`-th light of the row shows the enabled material, the rest the
// disabled one, and every `delay` seconds the lit set moves on by one light (forward for Clockwise,
// backward for Counterclockwise). It runs while enabled; StartBlinking and StopBlinking do the same on
// demand. Off screen it switches nothing.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Gameplay {

class InRowLightSwitcher : public engine::Behaviour {
  MV_OBJECT(InRowLightSwitcher, engine::Behaviour, "Gameplay.InRowLightSwitcher")
 public:
  enum class Direction { Clockwise = 0, Counterclockwise = 1 };

  void StartBlinking();
  void StopBlinking();
  bool IsBlinking() const;
  // One tick's pattern for offset i: light j is lit when its counter (i - j for Clockwise, i + j for
  // Counterclockwise) is a multiple of the step.
  void Switch(int offset);

  void SetLights(std::vector<engine::MeshRenderer*> renderers);
  void SetMaterials(engine::Material* enabled, engine::Material* disabled);
  void SetPattern(Direction d, int step, float seconds) {
    direction = d;
    stepSize = step;
    delay = seconds;
  }

  // "direction", "stepSize", "delay", "enabledMaterial", "disabledMaterial", "lights".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override { StartBlinking(); }
  void OnDisable() override { StopBlinking(); }

 private:
  engine::Routine Blinking();
  // A step below 1 would divide by zero or never come round: such a chain keeps every light lit.
  int Step() const { return stepSize < 1 ? 1 : stepSize; }

  Direction direction = Direction::Clockwise;
  int stepSize = 2;
  float delay = 0.5f;
  engine::Ref<engine::Material> enabledMaterial;
  engine::Ref<engine::Material> disabledMaterial;
  std::vector<engine::Ref<engine::MeshRenderer>> lights;
  engine::RoutineHandle mainRoutine;
};

}  // namespace Gameplay
