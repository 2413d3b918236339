// A picture of the UI: the stand-in of the UI toolkit's image component. It holds what the game sets (the
// sprite, a named asset, and the tint); drawing comes with the renderer.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"

namespace engine {

class Image : public Behaviour {
  MV_OBJECT(Image, Behaviour, "Engine.UI.Image")
 public:
  NamedAsset* sprite() const { return sprite_.get(); }
  void SetSprite(NamedAsset* sprite) { sprite_ = sprite; }
  // The sprite's name; empty without one.
  std::string SpriteName() const { return sprite_ ? sprite_->name() : std::string(); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("sprite", sprite_)("color", color_);
  }

 private:
  Ref<NamedAsset> sprite_;
  Color color_ = Color::White();
};

}  // namespace engine
