/*
 * Gathers the element assets when enabled and picks the material or icon that suits a given alpha.
 */
#include "data/Elements.h"

namespace Data {

void Elements::Fields(engine::FieldVisitor& v) {
  v("materialSolidOpaque", materialSolidOpaque)("materialSolidTransparent", materialSolidTransparent);
  v("materialHidden", materialHidden)("iconColorable", iconColorable)("iconMulticolor", iconMulticolor);
}

void Elements::OnEnable() {
  // Clearing first keeps a second enable from listing each element twice.
  elements.clear();
  for (Element* e : engine::Resources::LoadAll<Element>(AssetPath())) elements.emplace_back(e);
}

std::vector<Element*> Elements::All() const {
  std::vector<Element*> out;
  // Empty references are skipped, so callers get no null pointers.
  for (const auto& e : elements)
    if (e) out.push_back(e.get());
  return out;
}

Element* Elements::Find(const std::string& name) const {
  for (const auto& e : elements)
    if (e && e->name() == name) return e.get();
  return nullptr;
}

engine::Material* Elements::GetMaterialSolid(float alpha) const {
  // The cut-off sits just under 1, so an alpha of 0.995 still gets the opaque material.
  return alpha < 0.99f ? materialSolidTransparent.get() : materialSolidOpaque.get();
}

engine::NamedAsset* Elements::GetIcon(engine::Color color, bool& colorable) const {
  colorable = color.a > 0.1f;
  return colorable ? iconColorable.get() : iconMulticolor.get();
}

}  // namespace Data
