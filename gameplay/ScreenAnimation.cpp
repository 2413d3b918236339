/*
 * One routine at a time steps the frame index and sets the texture; Play replaces it at start and
 * at each later enabling, while the index survives in between.
 */
#include "gameplay/ScreenAnimation.h"

#include "engine/render/Renderer.h"
#include "gameplay/PropTime.h"

namespace Gameplay {

void ScreenAnimation::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("frames", frames)("animationChangingFrameCooldownSec", animationChangingFrameCooldownSec)("material",
                                                                                              material);
}

void ScreenAnimation::Start() {
  // A material on the renderer wins over the one from the fields, which serves when there is none.
  if (const engine::Renderer* r = GetComponent<engine::Renderer>())
    if (r->sharedMaterial()) material = r->sharedMaterial();
  // OnEnable also comes before Start; until this flag is set it does nothing, as the material is
  // not chosen yet.
  started = true;
  Play();
}

void ScreenAnimation::OnEnable() {
  if (started) Play();
}

void ScreenAnimation::Play() {
  StopCoroutine(playing);
  playing = {};
  // Without frames there is nothing to show, and no frame number to wrap.
  if (frames.empty() || !material || !isActiveAndEnabled()) return;
  playing = StartCoroutine(Playing());
}

engine::Routine ScreenAnimation::Playing() {
  while (true) {
    co_await engine::WaitForSeconds{PropTime::Seconds(animationChangingFrameCooldownSec)};
    if (frames.empty()) co_return;
    // Three frames give 1, 2, 0; the check above keeps the divisor from being 0.
    frame = (frame + 1) % static_cast<int>(frames.size());
    if (engine::Material* m = material.get()) m->SetMainTexture(frames[static_cast<size_t>(frame)].get());
  }
}

}  // namespace Gameplay
