// Holds the mesh a mesh renderer on the same object draws; the renderer takes its bounds from it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
  MV_OBJECT(MeshFilter, Component, "Engine.MeshFilter")
 public:
  Mesh* sharedMesh() const { return mesh_.get(); }
  void SetSharedMesh(Mesh* mesh) { mesh_ = mesh; }

  void Fields(FieldVisitor& v) override { v("mesh", mesh_); }

 private:
  Ref<Mesh> mesh_;
};

}  // namespace engine
