// Every construction element kind, with the materials and row icons they share. The kinds are the
// Element assets in the folder at this asset's own path (Data/Elements), gathered when it is enabled.
#pragma once
#include <string>
#include <vector>

#include "data/Element.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "foundation/SingletonAsset.h"

namespace Data {

class Elements : public Common::SingletonAsset<Elements> {
  MV_OBJECT(Elements, engine::DataAsset, "Data.Elements")
 public:
  std::vector<Element*> All() const;
  // The first element whose asset name is exactly `name`; null when there is none.
  Element* Find(const std::string& name) const;
  Element* operator[](const std::string& name) const { return Find(name); }

  // Built parts turn see-through below full opacity.
  engine::Material* GetMaterialSolid(float alpha) const;
  engine::Material* GetMaterialHidden() const { return materialHidden.get(); }
  // A colour that is visible at all (alpha above 0.1) tints the colourable icon; otherwise the element
  // shows its multicolour icon.
  engine::NamedAsset* GetIcon(engine::Color color, bool& colorable) const;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  engine::Ref<engine::Material> materialSolidOpaque;
  engine::Ref<engine::Material> materialSolidTransparent;
  engine::Ref<engine::Material> materialHidden;
  engine::Ref<engine::NamedAsset> iconColorable;
  engine::Ref<engine::NamedAsset> iconMulticolor;
  std::vector<engine::Ref<Element>> elements;  // filled on enable, not edited
};

}  // namespace Data
