#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const {
  Vector2 size = sizeDelta();
  return {offsetMin_.x + size.x * pivot_.x, offsetMin_.y + size.y * pivot_.y};
}

void RectTransform::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v("anchorMin", anchorMin_)("anchorMax", anchorMax_)("offsetMin", offsetMin_)("offsetMax", offsetMax_)(
      "pivot", pivot_);
}

}  // namespace engine
