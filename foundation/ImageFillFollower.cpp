/*
 * Places a marker on a radial fill by pinning its anchors, normalised to the parent rectangle,
 * once per update. OnEnable caches the RectTransform that Update later moves, so without one
 * nothing is moved.
 */
#include "foundation/ImageFillFollower.h"

#include <cmath>
#include <numbers>

#include "engine/io/Log.h"

namespace Common::UI {
namespace {
const char* FillMethodName(engine::Image::FillMethod m) {
  switch (m) {
    case engine::Image::FillMethod::Horizontal:
      return "Horizontal";
    case engine::Image::FillMethod::Vertical:
      return "Vertical";
    case engine::Image::FillMethod::Radial90:
      return "Radial90";
    case engine::Image::FillMethod::Radial180:
      return "Radial180";
    case engine::Image::FillMethod::Radial360:
      return "Radial360";
  }
  return "Unknown";
}
}  // namespace

void ImageFillFollower::OnEnable() { rectTransform_ = dynamic_cast<engine::RectTransform*>(transform()); }

void ImageFillFollower::Update() {
  engine::Image* image = image_.get();
  if (!image) {
    // With no image left the component switches itself off; SetImage only stores the reference and
    // does not enable it again.
    SetEnabled(false);
    return;
  }
  if (image->fillMethod() != engine::Image::FillMethod::Radial360) {
    engine::Log::Error(std::string(FillMethodName(image->fillMethod())) + " not implemented");
    return;
  }
  if (!rectTransform_) return;
  constexpr double pi = std::numbers::pi;
  double a = image->fillAmount() * 2 * pi;
  if (!image->fillClockwise()) a = -a;
  // Angle zero is the bottom centre, and each origin step adds a quarter turn. With origin 0,
  // clockwise and fill 0.25, the angle is -pi/2, giving anchor (0, 0.5), the left edge.
  const double angle = image->fillOrigin() * pi / 2 - a;
  if (!std::isfinite(angle)) return;
  const engine::Vector2 anchor{static_cast<float>((1 + std::sin(angle)) / 2),
                               static_cast<float>((1 - std::cos(angle)) / 2)};
  rectTransform_->SetAnchorMin(anchor);
  rectTransform_->SetAnchorMax(anchor);
}

void ImageFillFollower::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("image", image_);
}

}  // namespace Common::UI
