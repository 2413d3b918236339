/*
 * Swaps a button's graphics between two sets of colours as its animator state is entered and left.
 * Both transitions go through Show, which captures the enabled colours on first use, applies the
 * wanted set, and rebuilds the lists of texts and images if an entry has gone. The capture has to
 * come before the first recolouring, or the disabled colours would be recorded as the enabled
 * ones.
 */
#include "ui/ButtonStateDisabled.h"

#include "engine/render/Animator.h"

namespace UI {

namespace {
// Missing graphics are left out of both sum and divisor: alphas 1 and 0.5 give 0.75. With nothing
// to average the result is the all-zero colour, and the division is skipped.
template <class T> engine::Color Average(const std::vector<engine::Ref<T>>& graphics) {
  engine::Color sum{0, 0, 0, 0};
  int n = 0;
  for (const auto& g : graphics)
    if (g) {
      const engine::Color c = g->color();
      sum = engine::Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
      ++n;
    }
  if (n == 0) return sum;
  const float k = 1.f / static_cast<float>(n);
  return engine::Color{sum.r * k, sum.g * k, sum.b * k, sum.a * k};
}
}  // namespace

void ButtonStateDisabled::Init(engine::Animator& animator) {
  if (initialized_) return;
  side_ = animator.GetComponent<engine::Graphic>();
  face_ = nullptr;
  for (engine::Transform* child : animator.transform()->children())
    if (child->gameObject()->name() == faceName) {
      face_ = child->gameObject()->GetComponent<engine::Graphic>();
      break;
    }
  if (face_) enabled_.colorFace = face_->color();
  if (side_) enabled_.colorSide = side_->color();
  // Must follow the lookup of side and face, which Refill compares against, and precede the
  // averages, which read the lists it fills.
  Refill(animator);
  enabled_.colorText = Average(texts_);
  enabled_.colorImage = Average(images_);
  // Disabled images keep their enabled hue and change only in opacity: (1, 0.8, 0.6, 1) with a
  // disabled alpha of 0.5 becomes (1, 0.8, 0.6, 0.5).
  disabled_.colorImage = engine::Color{enabled_.colorImage.r, enabled_.colorImage.g, enabled_.colorImage.b,
                                       disabled_.colorImage.a};
  initialized_ = true;
}

// The side and the face have colours of their own: left in the lists, the image colour would cover them.
void ButtonStateDisabled::Refill(engine::Animator& animator) {
  texts_.clear();
  images_.clear();
  for (engine::Graphic* g : animator.GetComponentsInChildren<engine::Graphic>(true)) {
    if (g == side_.get() || g == face_.get()) continue;
    if (auto* text = dynamic_cast<engine::Text*>(g))
      texts_.emplace_back(text);
    else if (auto* image = dynamic_cast<engine::Image*>(g))
      images_.emplace_back(image);
  }
}

bool ButtonStateDisabled::Apply(const StateInfo& state) {
  if (side_) side_->SetColor(state.colorSide);
  if (face_) face_->SetColor(state.colorFace);
  bool all = true;
  for (auto& image : images_)
    if (image)
      image->SetColor(state.colorImage);
    else
      all = false;
  for (auto& text : texts_)
    if (text)
      text->SetColor(state.colorText);
    else
      all = false;
  return all;
}

void ButtonStateDisabled::Show(engine::Animator& animator, const StateInfo& state) {
  Init(animator);
  if (!Apply(state)) {
    Refill(animator);
    Apply(state);
  }
}

void ButtonStateDisabled::Fields(engine::FieldVisitor& v) {
  engine::StateMachineBehaviour::Fields(v);
  v("enabled", enabled_)("disabled", disabled_)("initialized", initialized_)("side", side_)("face", face_)(
      "texts", texts_)("images", images_);
}

}  // namespace UI
