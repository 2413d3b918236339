/*
 * Swaps one renderer between two materials and reads the lit state back from the material it
 * shows. A timed lighting is marked by litForAWhile, which the routine's end and OnDisable both
 * clear.
 */
#include "gameplay/SpookyOneLight.h"

#include "gameplay/PropTime.h"

namespace Gameplay {

void SpookyOneLight::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("renderer", renderer)("enabledMaterial", enabledMaterial)("disabledMaterial", disabledMaterial);
}

void SpookyOneLight::Init(engine::MeshRenderer* r, engine::Material* enabled, engine::Material* disabled) {
  renderer = r;
  enabledMaterial = enabled;
  disabledMaterial = disabled;
}

void SpookyOneLight::Turn(bool on) {
  if (engine::MeshRenderer* r = renderer.get())
    r->SetSharedMaterial(on ? enabledMaterial.get() : disabledMaterial.get());
}

bool SpookyOneLight::IsTurnOn() const {
  const engine::MeshRenderer* r = renderer.get();
  return r && r->sharedMaterial() == enabledMaterial.get();
}

void SpookyOneLight::TurnOn(float seconds) {
  // Ends the earlier countdown: lit for 5 s and again 3 s later, the light goes out at 8, not 5.
  StopCoroutine(lit);
  lit = {};
  Turn(true);
  litForAWhile = true;
  // An inactive light gets no routine to put it out, so it goes dark at once.
  if (gameObject()->activeInHierarchy() && enabled())
    lit = StartCoroutine(LitFor(seconds));
  else
    OnDisable();
}

void SpookyOneLight::OnDisable() {
  StopCoroutine(lit);
  lit = {};
  // A light lit through Turn alone is left as it is.
  if (litForAWhile) Turn(false);
  litForAWhile = false;
}

engine::Routine SpookyOneLight::LitFor(float seconds) {
  co_await engine::WaitForSeconds{PropTime::Seconds(seconds)};
  litForAWhile = false;
  Turn(false);
}

}  // namespace Gameplay
