/*
 * Animates one property of its object between the value found in Awake and a set end value,
 * through a single progress number. PlayTo runs a linear tween over that progress, and each step
 * calls Apply, which eases it and writes the property. Awake must run first, and it must choose
 * its source in the same order as Apply chooses its target.
 */
#include "engine/time/TweenAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void TweenAnimation::Awake() {
  switch (kind_) {
    case Kind::Scale:
      startValue_ = transform()->localScale();
      break;
    case Kind::AnchorPosition:
      if (auto* rt = dynamic_cast<RectTransform*>(transform())) {
        Vector2 a = rt->anchoredPosition();
        startValue_ = {a.x, a.y, 0};
      } else {
        startValue_ = transform()->localPosition();
      }
      break;
    case Kind::Fade:
      // Alpha is kept in x, so one Vector3 interpolation in Apply serves scale, position and fade.
      if (auto* g = GetComponent<CanvasGroup>())
        startValue_ = {g->alpha(), 0, 0};
      else if (auto* gr = GetComponent<Graphic>())
        startValue_ = {gr->color().a, 0, 0};
      break;
    case Kind::Color:
      if (auto* gr = GetComponent<Graphic>()) startColor_ = gr->color();
      break;
  }
}

void TweenAnimation::Apply(float p) {
  // Stored before easing, so PlayTo can measure the remaining share on a linear scale.
  progress_ = p;
  float e = engine::Evaluate(ease_, p);
  Vector3 v = startValue_ + (endValue_ - startValue_) * e;
  switch (kind_) {
    case Kind::Scale:
      transform()->SetLocalScale(v);
      break;
    case Kind::AnchorPosition:
      if (auto* rt = dynamic_cast<RectTransform*>(transform()))
        rt->SetAnchoredPosition({v.x, v.y});
      else
        transform()->SetLocalPosition(v);
      break;
    case Kind::Fade:
      if (auto* g = GetComponent<CanvasGroup>())
        g->SetAlpha(v.x);
      else if (auto* gr = GetComponent<Graphic>()) {
        // The colour is read afresh, so only alpha changes and other edits to it survive.
        Color c = gr->color();
        c.a = v.x;
        gr->SetColor(c);
      }
      break;
    case Kind::Color:
      if (auto* gr = GetComponent<Graphic>())
        gr->SetColor({startColor_.r + (endColor_.r - startColor_.r) * e,
                      startColor_.g + (endColor_.g - startColor_.g) * e,
                      startColor_.b + (endColor_.b - startColor_.b) * e,
                      startColor_.a + (endColor_.a - startColor_.a) * e});
      break;
  }
}

void TweenAnimation::PlayTo(float target) {
  // Stops the previous run first, or two tweens would both drive progress_.
  tween_.Kill();
  float left = std::fabs(target - progress_);
  if (duration_ <= 0 || left <= 0) {
    Apply(target);
    return;
  }
  Ref<TweenAnimation> self(this);
  // Linear because Apply already applies ease_; the default OutQuad would ease twice. From
  // progress 0.75 back to 0 with a duration of 0.2, the run takes 0.15 seconds.
  tween_ = Tweens::To([self] { return self ? self->progress_ : 0.f; },
                      [self](float p) {
                        if (self) self->Apply(p);
                      },
                      target, duration_ * left)
               .SetEase(Ease::Linear);
}

void TweenAnimation::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("kind", kind_)("endValue", endValue_)("endColor", endColor_)("duration", duration_)("ease", ease_);
}

}  // namespace engine
