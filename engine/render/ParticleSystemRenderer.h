// The renderer of the particle system on the same object: its box holds every particle at its current size
// (in the system's simulation space, so a world-space system's box is already in world space).
#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
  MV_OBJECT(ParticleSystemRenderer, Renderer, "Engine.ParticleSystemRenderer")
 public:
  // A zero box at the object's position while there are no particles.
  Bounds localBounds() const override;
  Bounds bounds() const override;

 private:
  bool ParticleBox(Bounds& out, bool& inWorld) const;
};

}  // namespace engine
