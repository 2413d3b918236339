// A mesh as the engine's stand-in knows it: a name and its object-space bounds, which is what renderers
// and the game measure. Loaded from the resources: {"type": "Engine.Mesh", "bounds": {"center": [..],
// "size": [..]}}.
#pragma once
#include "engine/core/Resources.h"

namespace engine {

class Mesh : public DataAsset {
  MV_OBJECT(Mesh, DataAsset, "Engine.Mesh")
 public:
  Bounds bounds() const { return bounds_; }
  void SetBounds(Bounds b) { bounds_ = b; }

  void Fields(FieldVisitor& v) override { v("bounds", bounds_); }

 private:
  Bounds bounds_;
};

}  // namespace engine
