// A renderer of the mesh held by the MeshFilter on the same object: its object-space box is the mesh's
// bounds, or the one set in the editor while there is no mesh.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  MV_OBJECT(MeshRenderer, Renderer, "Engine.MeshRenderer")
 public:
  Bounds localBounds() const override {
    const MeshFilter* filter = gameObject() ? GetComponent<MeshFilter>() : nullptr;
    if (filter && filter->sharedMesh()) return filter->sharedMesh()->bounds();
    return Renderer::localBounds();
  }
};

}  // namespace engine
