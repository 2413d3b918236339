// Keeps its marker at the moving end of a radially filled image: the marker's anchors follow the point of
// the circle inscribed in the image where the fill ends. Other fill methods are not supported (logged).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Common::UI {

class ImageFillFollower : public engine::Behaviour {
  MV_OBJECT(ImageFillFollower, engine::Behaviour, "Common.UI.ImageFillFollower")
 public:
  void SetImage(engine::Image* image) { image_ = image; }
  // "image".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::RectTransform> rectTransform_;
};

}  // namespace Common::UI
