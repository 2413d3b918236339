/*
 * Builds a box around the live particles afresh on each call and hands it back in the space the
 * caller asked for. ParticleBox reports the simulation space with the box, so localBounds converts
 * only world-space results and bounds only local ones.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

bool ParticleSystemRenderer::ParticleBox(Bounds& out, bool& inWorld) const {
  const ParticleSystem* ps = gameObject() ? GetComponent<ParticleSystem>() : nullptr;
  if (!ps || ps->particleCount() == 0) return false;
  inWorld = ps->main().simulationSpace == ParticleSystemSimulationSpace::World;
  // GetParticles copies no more than out.size() entries, so the vector is sized first.
  std::vector<ParticleSystem::Particle> all(static_cast<size_t>(ps->particleCount()));
  ps->GetParticles(all);
  for (size_t i = 0; i < all.size(); ++i) {
    const Vector3 half = all[i].GetCurrentSize3D(*ps) * 0.5f;
    Bounds b(all[i].position, Vector3::Zero());
    b.SetMinMax(all[i].position - half, all[i].position + half);
    // The first box seeds the result, so the caller's default box never widens it.
    if (i == 0)
      out = b;
    else
      out.Encapsulate(b);
  }
  return true;
}

Bounds ParticleSystemRenderer::localBounds() const {
  Bounds box;
  bool inWorld = false;
  if (!ParticleBox(box, inWorld)) return Bounds();
  if (!inWorld || !transform()) return box;
  // A world-space box seen from the object: the corners taken back through the transform.
  const Vector3 mn = box.min(), mx = box.max();
  // Corner 0 (mn) seeds the box, so the loop starts at 1; i = 5, binary 101, picks max x, min y,
  // max z.
  Bounds local(transform()->InverseTransformPoint(mn), Vector3::Zero());
  for (int i = 1; i < 8; ++i)
    local.Encapsulate(transform()->InverseTransformPoint(
        Vector3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z)));
  return local;
}

Bounds ParticleSystemRenderer::bounds() const {
  Bounds box;
  bool inWorld = false;
  if (!ParticleBox(box, inWorld)) return ToWorld(Bounds());
  return inWorld ? box : ToWorld(box);
}

}  // namespace engine
