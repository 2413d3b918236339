/*
 * Answers what a draw would use by looking in the property block first and then in the chosen
 * slot's material, and turns object-space boxes into world boxes. The shared accessors read and
 * replace slots as they are; material() and materials() put a private copy into the slot before
 * returning it, so later shared and Effective queries see that copy too.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

Bounds Renderer::bounds() const { return ToWorld(localBounds()); }

Bounds Renderer::ToWorld(const Bounds& local) const {
  const Transform* t = transform();
  if (!t) return local;
  const Vector3 mn = local.min(), mx = local.max();
  // All eight corners are needed: a square from (-1, -1) to (1, 1) turned 45 degrees about z has
  // both of those corners at x = 0, and only the other two reach x = -1.41 and 1.41.
  Bounds out(t->TransformPoint(mn), Vector3::Zero());
  for (int i = 1; i < 8; ++i) {
    Vector3 corner(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
    out.Encapsulate(t->TransformPoint(corner));
  }
  return out;
}

Material* Renderer::Slot(int index) const {
  return index >= 0 && static_cast<size_t>(index) < materials_.size()
             ? materials_[static_cast<size_t>(index)].get()
             : nullptr;
}

Material* Renderer::sharedMaterial() const { return Slot(0); }

void Renderer::SetSharedMaterial(Material* m) {
  if (materials_.empty()) materials_.emplace_back();
  materials_[0] = m;
}

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  for (auto& m : materials_) out.push_back(m.get());
  return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
  materials_.assign(materials.begin(), materials.end());
}

Material* Renderer::OwnCopy(size_t index) {
  Material* shared = materials_[index].get();
  if (!shared) return nullptr;
  // A copy made here earlier is returned as it is, so repeated calls don't copy a copy. Two slots
  // sharing one material still get a copy each, since the list holds the copies, not their
  // sources.
  for (auto& c : ownCopies_)
    if (c == shared) return shared;
  Material* copy = Material::Create(shared);
  copy->SetName(shared->name() + " (Instance)");
  materials_[index] = copy;
  // Entries whose material is gone are dropped, so dead references don't pile up.
  std::erase_if(ownCopies_, [](const Ref<Material>& r) { return !r; });
  ownCopies_.emplace_back(copy);
  return copy;
}

Material* Renderer::material() { return materials_.empty() ? nullptr : OwnCopy(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (size_t i = 0; i < materials_.size(); ++i) out.push_back(OwnCopy(i));
  return out;
}

float Renderer::EffectiveFloat(const std::string& name, int index) const {
  if (block_.HasFloat(name)) return block_.GetFloat(name);
  const Material* m = Slot(index);
  return m ? m->GetFloat(name) : 0.f;
}

Vector4 Renderer::EffectiveVector(const std::string& name, int index) const {
  if (block_.HasVector(name)) return block_.GetVector(name);
  const Material* m = Slot(index);
  return m ? m->GetVector(name) : Vector4{};
}

Color Renderer::EffectiveColor(const std::string& name, int index) const {
  return MaterialPropertyBlock::ToColor(EffectiveVector(name, index));
}

Object* Renderer::EffectiveTexture(const std::string& name, int index) const {
  if (block_.HasTexture(name)) return block_.GetTexture(name);
  const Material* m = Slot(index);
  return m ? m->GetTexture(name) : nullptr;
}

Vector4 Renderer::EffectiveTexturePlacement(const std::string& texture, int index) const {
  const std::string name = Material::PlacementName(texture);
  if (block_.HasVector(name)) return block_.GetVector(name);
  const Material* m = Slot(index);
  // HasVector is asked first so that an unset placement gives scale 1 and offset 0, not
  // GetVector's answer for an absent name.
  return m && m->HasVector(name) ? m->GetVector(name) : Vector4{1, 1, 0, 0};
}

void Renderer::Fields(FieldVisitor& v) {
  v("enabled", enabled_)("localBounds", localBounds_)("materials", materials_);
  if (v.IsReading()) {
    auto it = v.node().IsObject() ? v.node().FindMember("material") : v.node().MemberEnd();
    // Handled after "materials", so a single "material" wins slot 0 and leaves the other slots
    // alone.
    if (it != v.node().MemberEnd()) {
      if (materials_.empty()) materials_.emplace_back();
      v.Decode(it->value, materials_[0]);
    }
  }
}

}  // namespace engine
