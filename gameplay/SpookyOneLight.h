// One light of a wandering, blinking group: its renderer shows the enabled or the disabled material.
// TurnOn lights it for a while and then puts it out again, on this light's own routine; a light switched
// off while lit this way goes out, so that it never stays lit for good.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Gameplay {

class SpookyOneLight : public engine::Behaviour {
  MV_OBJECT(SpookyOneLight, engine::Behaviour, "Gameplay.SpookyOneLight")
 public:
  void Init(engine::MeshRenderer* renderer, engine::Material* enabled, engine::Material* disabled);
  void Turn(bool on);
  bool IsTurnOn() const;
  // The enabled material now, the disabled one `seconds` later (a frame at least).
  void TurnOn(float seconds);
  engine::MeshRenderer* Renderer() const { return renderer.get(); }

  // "renderer", "enabledMaterial", "disabledMaterial".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDisable() override;

 private:
  engine::Routine LitFor(float seconds);

  engine::Ref<engine::MeshRenderer> renderer;
  engine::Ref<engine::Material> enabledMaterial;
  engine::Ref<engine::Material> disabledMaterial;
  engine::RoutineHandle lit;
  bool litForAWhile = false;
};

}  // namespace Gameplay
