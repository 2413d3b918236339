// A toggle's picture: one sprite while the toggle on its object is on, another while it is off.
#pragma once
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace UI {

class SpritesToggler : public engine::Behaviour {
  MV_OBJECT(SpritesToggler, engine::Behaviour, "UI.SpritesToggler")
 public:
  void UpdateView();

  // "image", "isOnSprite", "isOffSprite".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::NamedAsset> isOnSprite_, isOffSprite_;
  engine::Ref<engine::Toggle> targetToggle_;
};

}  // namespace UI
