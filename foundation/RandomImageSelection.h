// Picks one of several pictures for the image on its object when created (none from an empty list).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"

namespace Common::UI {

class RandomImageSelection : public engine::Behaviour {
  MV_OBJECT(RandomImageSelection, engine::Behaviour, "Common.UI.RandomImageSelection")
 public:
  // "spritesCollection".
  void Fields(engine::FieldVisitor& v) override {
    engine::Behaviour::Fields(v);
    v("spritesCollection", spritesCollection_);
  }

 protected:
  void Awake() override;

 private:
  std::vector<engine::Ref<engine::NamedAsset>> spritesCollection_;
};

}  // namespace Common::UI
