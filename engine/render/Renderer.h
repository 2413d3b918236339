// A renderer as the game sees it: an enabled flag, a box in object space and the world box it makes under
// the object's transform, the materials it draws with, and a property block laid over them. Nothing is
// drawn; the values a draw would use are answered by the Effective* queries.
//
// This base renderer takes its object-space box from the editor ("localBounds"); mesh and particle
// renderers compute theirs.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Renderer : public Component {
  MV_OBJECT(Renderer, Component, "Engine.Renderer")
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // --- Bounds
  virtual Bounds localBounds() const { return localBounds_; }
  void SetLocalBounds(Bounds b) { localBounds_ = b; }
  // The axis-aligned world box around the eight corners of the object-space box, taken through the
  // object's position, rotation and scale (and its parents').
  virtual Bounds bounds() const;

  // --- Materials
  Material* sharedMaterial() const;
  // Replaces the first slot (adds it when there is none); null empties it.
  void SetSharedMaterial(Material* m);
  std::vector<Material*> sharedMaterials() const;
  void SetSharedMaterials(const std::vector<Material*>& materials);
  // This renderer's own copy of its first material: made on first access from the shared one (named
  // "<name> (Instance)") and put in its place, so changing it changes this renderer only. Later accesses
  // return the same copy while it stays in the slot. Null when the slot is empty. Like any run-time
  // material, the copy lives until Destroy or the world is reset.
  Material* material();
  void SetMaterial(Material* m) { SetSharedMaterial(m); }
  // Own copies for every slot, made as `material` does.
  std::vector<Material*> materials();

  // --- Property block: values over the materials' own, for this renderer only. Copied in and out.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }

  // --- What a draw of material slot `index` would use: the block's value, else the material's.
  float EffectiveFloat(const std::string& name, int index = 0) const;
  Vector4 EffectiveVector(const std::string& name, int index = 0) const;
  Color EffectiveColor(const std::string& name, int index = 0) const;
  Object* EffectiveTexture(const std::string& name, int index = 0) const;
  // The texture's scale and offset (x, y scale, then x, y offset): (1, 1, 0, 0) when neither sets it.
  Vector4 EffectiveTexturePlacement(const std::string& texture, int index = 0) const;

  // "enabled", "localBounds", "materials" (resource paths; "material" names a single one).
  void Fields(FieldVisitor& v) override;

 protected:
  // The world box of an object-space box under this object's transform.
  Bounds ToWorld(const Bounds& local) const;

 private:
  Material* Slot(int index) const;
  Material* OwnCopy(size_t index);

  bool enabled_ = true;
  Bounds localBounds_;
  std::vector<Ref<Material>> materials_;
  std::vector<Ref<Material>> ownCopies_;  // the copies `material` made, to hand the same one back
  MaterialPropertyBlock block_;
};

}  // namespace engine
