/*
 * Builds a part out of particles, where particle k stands for brick k, and swaps them for the
 * finished mesh at the last step. OnStep chooses between PlaceAtOnce, which makes the particle
 * count match the step immediately, and FlyIn, a routine that emits the missing bricks, waits for
 * their flight and then fixes them in place. Both take the current particle count as the next
 * brick to lay, so the particles must stay in emission order and must not expire.
 */
#include "gameplay/BuildableBricks.h"

#include <algorithm>

#include "data/Elements.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace Gameplay {

// The listeners belong to the whole class, not to one part; the reset hook, registered on the
// first call, clears them.
Common::EventOf<BuildableBricks, Data::Element*, engine::Vector3>& BuildableBricks::OnBrickAnimated() {
  static Common::EventOf<BuildableBricks, Data::Element*, engine::Vector3> event;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { OnBrickAnimated().RemoveAllListeners(); });
    return true;
  }();
  (void)registered;
  return event;
}

engine::Vector3 BuildableBricks::Size() const { return transform()->localScale(); }

// A local scale of (2, 1.5, 1) with counts (4, 3, 2) gives bricks of 0.5 on each side.
engine::Vector3 BuildableBricks::BrickSize() const {
  const engine::Vector3 size = Size();
  return {size.x / static_cast<float>(bricksCount.x), size.y / static_cast<float>(bricksCount.y),
          size.z / static_cast<float>(bricksCount.z)};
}

// With counts (4, 3, 2) and 0.5 bricks, index 21 is in row 5: x is 21 mod 4 = 1, y is 5 div 2 = 2,
// z is 5 mod 2 = 1, so the offset is (0.5, 1, 0.5).
engine::Vector3 BuildableBricks::IndexToPosition(int index) const {
  const int row = index / bricksCount.x;
  const engine::Vector3 cell(static_cast<float>(index % bricksCount.x),
                             static_cast<float>(row / bricksCount.z),
                             static_cast<float>(row % bricksCount.z));
  return engine::Vector3::Scale(BrickSize(), cell);
}

void BuildableBricks::Fields(engine::FieldVisitor& v) {
  Buildable::Fields(v);
  v("bricksCount", bricksCount)("brickSpawnOffset", brickSpawnOffset)("visible", visible);
  // BrickSize and IndexToPosition divide by these counts, so a zero read from the data must not
  // get through.
  if (v.IsReading()) {
    bricksCount.x = std::max(1, bricksCount.x);
    bricksCount.y = std::max(1, bricksCount.y);
    bricksCount.z = std::max(1, bricksCount.z);
  }
}

void BuildableBricks::Awake() {
  view = GetComponent<engine::MeshRenderer>();
  if (!view) view = GetComponentInChildren<engine::MeshRenderer>(true);
  particles = GetComponentInChildren<engine::ParticleSystem>(true);
  if (particles) particlesRenderer = particles->GetComponent<engine::ParticleSystemRenderer>();
  if (!view || !particles || !particlesRenderer) {
    engine::Log::ErrorFormat(
        "BuildableBricks {0}: needs a mesh renderer and a particle system with its renderer",
        gameObject()->name());
    return;
  }
  // Sized once to the system's particle limit; PlaceAtOnce and FlyIn both use it as scratch space
  // for reading particles back and writing them.
  particlesBuffer.resize(static_cast<size_t>(std::max(0, particles->main().maxParticles)));
  // An unbuilt part shows nothing.
  for (engine::Renderer* r : {static_cast<engine::Renderer*>(view.get()),
                              static_cast<engine::Renderer*>(particlesRenderer.get())}) {
    r->SetPropertyBlock(GetPropertyBlock());
    r->SetEnabled(false);
  }
}

void BuildableBricks::SetVisible(bool on) {
  // Stored before the early return, so Visible() reports the request even when no material can be
  // set.
  visible = on;
  const Data::Elements* elements = Data::Elements::Instance();
  if (!elements || !view || !particlesRenderer) return;
  engine::Material* material = on ? elements->GetMaterialSolid(Color().a) : elements->GetMaterialHidden();
  view->SetSharedMaterial(material);
  particlesRenderer->SetSharedMaterial(material);
}

engine::Bounds BuildableBricks::GetBounds() const { return view ? view->bounds() : engine::Bounds(); }

void BuildableBricks::OnStep(int step, bool animated) {
  if (!particles || !view || !particlesRenderer) return;
  if (animated && CanAnimate())
    StartCoroutine(FlyIn(step));
  else
    PlaceAtOnce(step);
}

void BuildableBricks::PlaceAtOnce(int step) {
  if (step >= StepsCount()) {
    ShowFinished();
    return;
  }
  int count = particles->particleCount();
  // With 10 bricks shown and step 6, particles 0 to 5 are written back and the loop below emits
  // nothing; with step 12 this is skipped and bricks 10 and 11 are emitted.
  if (count > step) {
    // Fewer steps than bricks shown (the steps were lowered): the bricks above the step go.
    count = particles->GetParticles(particlesBuffer, step, 0);
    particles->SetParticles(particlesBuffer, count);
  }
  engine::ParticleSystem::EmitParams params;
  params.velocity = engine::Vector3::Zero();
  params.startSize3D = BrickSize();
  params.startLifetime = kPlacedLifetime;
  for (int k = count; k < step; ++k) {
    params.position = IndexToPosition(k);
    particles->Emit(params, 1);
  }
  particlesRenderer->SetEnabled(true);
  // The mesh may still be showing if a finished part was lowered. ShowFinished left no particles
  // then, so the loop above has laid every brick again from 0.
  view->SetEnabled(false);
}

void BuildableBricks::ShowFinished() {
  particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  particles->Clear();
  particlesRenderer->SetEnabled(false);
  view->SetEnabled(true);
}

// The bricks from the current count up to `step` fly in from the spawn offset and land after the particles'
// start lifetime; then they are put exactly on their cells and stopped.
engine::Routine BuildableBricks::FlyIn(int step) {
  const float lifetime = particles->main().startLifetime.Evaluate(0);
  const engine::Vector3 brick = BrickSize();
  // The inverse rotation turns the spawn offset from world axes into the part's own frame, where
  // particle positions are given. An eighth of a brick is added on each axis.
  const engine::Vector3 offset = transform()->rotation().Inverse() * brickSpawnOffset +
                                 engine::Vector3::Scale(brick, {0.125f, 0.125f, 0.125f});
  // Bricks still in the air from an earlier FlyIn are counted too, so overlapping flights each
  // emit their own range.
  const int first = particles->particleCount();

  engine::ParticleSystem::EmitParams params;
  params.startSize3D = brick;
  params.startLifetime = lifetime;
  // A system without a flight time lays its bricks where they lie.
  params.velocity = lifetime > 0 ? -offset / lifetime : engine::Vector3::Zero();
  const engine::Vector3 start = lifetime > 0 ? offset : engine::Vector3::Zero();
  for (int k = first; k < step; ++k) {
    params.position = start + IndexToPosition(k);
    particles->Emit(params, 1);
  }
  particlesRenderer->SetEnabled(true);
  // Shortened by about a frame, because a wait resumes only on a frame and would otherwise tend to
  // end after the flight.
  co_await engine::WaitForSeconds{lifetime - engine::Time::smoothDeltaTime()};
  // The components may have been destroyed during the wait.
  if (!particles || !view || !particlesRenderer) co_return;

  // Steps lowered during the flight leave fewer bricks to land, and no finished mesh.
  const int landing = std::max(0, std::min(step, Step()) - first);
  // Reads only this flight's particles, starting at `first`. With first 10 and step 12, a part
  // lowered to 11 lands one brick, and one lowered to 8 lands none.
  const int landed = particles->GetParticles(particlesBuffer, landing, first);
  for (int i = 0; i < landed; ++i) {
    particlesBuffer[static_cast<size_t>(i)].position = IndexToPosition(first + i);
    particlesBuffer[static_cast<size_t>(i)].velocity = engine::Vector3::Zero();
  }
  if (landed > 0) particles->SetParticles(particlesBuffer, landed, first);
  // The flight's own step must be the last one as well: an earlier flight may end when all steps
  // are bought but later bricks are still in the air.
  if (step >= StepsCount() && Step() >= StepsCount()) ShowFinished();
  OnBrickAnimated().Invoke(Element(), transform()->position() + IndexToPosition(step));
}

}  // namespace Gameplay
