// The look of one decoration: its picture and the sounds played when it is activated.
#pragma once
#include <vector>

#include "engine/core/Resources.h"

namespace Data {

class Decoration : public engine::DataAsset {
  MV_OBJECT(Decoration, engine::DataAsset, "Data.Decoration")
 public:
  engine::NamedAsset* Icon() const { return icon.get(); }
  const std::vector<engine::Ref<engine::NamedAsset>>& ActivationClips() const { return activationClips; }

  void Fields(engine::FieldVisitor& v) override { v("icon", icon)("activationClips", activationClips); }

 private:
  engine::Ref<engine::NamedAsset> icon;
  std::vector<engine::Ref<engine::NamedAsset>> activationClips;
};

}  // namespace Data
