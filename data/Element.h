// One kind of construction element (the stone of the towers, the glass of the domes). Identified by its
// asset name, which the saves and the balance table use.
#pragma once
#include <vector>

#include "engine/core/Resources.h"

namespace Data {

class Element : public engine::DataAsset {
  MV_OBJECT(Element, engine::DataAsset, "Data.Element")
 public:
  // Sounds played when a step of this element is built.
  const std::vector<engine::Ref<engine::NamedAsset>>& PerformStepClips() const { return performStepClips; }

  void Fields(engine::FieldVisitor& v) override { v("performStepClips", performStepClips); }

 private:
  std::vector<engine::Ref<engine::NamedAsset>> performStepClips;
};

}  // namespace Data
