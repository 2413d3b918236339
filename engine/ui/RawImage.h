// A UI picture of a texture as it is (a render texture of a camera capture, say), with a uv rectangle.
#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  MV_OBJECT(RawImage, Graphic, "Engine.UI.RawImage")
 public:
  Object* texture() const { return texture_.get(); }
  void SetTexture(Object* t) {
    texture_ = t;
    SetMaterialDirty();
  }
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(Rect r) {
    uvRect_ = r;
    SetVerticesDirty();
  }

  // "texture", "uvRect".
  void Fields(FieldVisitor& v) override {
    Graphic::Fields(v);
    v("texture", texture_)("uvRect", uvRect_);
  }

 private:
  Ref<Object> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
