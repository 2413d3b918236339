/*
 * Moves a content rectangle inside a viewport by drag, wheel, glide or a normalized position. The
 * handlers move the content at once; LateUpdate then adds what needs time: the spring back to an
 * edge, the glide after a release and the speed measured during a drag. Both rely on
 * CalculateOffset, which compares the two boxes in viewport space and answers how far the content
 * must shift to cover the view again. LateUpdate also compares the frame with the one before and
 * raises onValueChanged when something moved.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
// How far the content follows a pull past its edge: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result grows with the pull but stays below the view's size. For a view of 1000, a pull of
  // 1000 gives (1 - 1 / 1.55) * 1000, about 355.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::viewport() const { return viewport_ ? viewport_.get() : rectTransform(); }

ScrollRect::Box ScrollRect::ViewBounds() const {
  RectTransform* v = viewport();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

// The content's rectangle in the viewport's space; a content smaller than the view is grown around its
// pivot to the view's size, so that it neither moves nor counts as past an edge.
ScrollRect::Box ScrollRect::ContentBounds() const {
  RectTransform* v = viewport();
  if (!content_ || !v) return {};
  const uint64_t contentVersion = content_->worldVersion(), viewVersion = v->worldVersion();
  // Measuring walks the transforms between the two, so the last answer is reused while neither
  // world version has changed.
  if (measured_.content == contentVersion && measured_.view == viewVersion) return measured_.bounds;
  Vector3 c[4];
  content_->GetLocalCorners(c);
  // Inside the viewport the corners go up the poses in between only. Through the screen and back, the
  // canvas's large offsets round away their low bits: a content that fits its view exactly then measured a
  // hair past one edge and then the other, and the view moved it to and fro every frame.
  if (content_->IsChildOf(v))
    for (const Transform* t = content_.get(); t != v; t = t->parent())
      for (auto& p : c) p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
  else
    for (auto& p : c) p = v->InverseTransformPoint(content_->TransformPoint(p));
  Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
  for (auto& l : c) {
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
  }
  Box view = ViewBounds();
  Box b{lo, hi};
  Vector2 pivot = content_->pivot();
  for (int a = 0; a < 2; ++a) {
    // The pivot decides which side takes the missing length. Content 300 high in a view of 500
    // with pivot y = 1 gets all 200 below, so its top edge stays where it is.
    float excess = At(view.size(), a) - At(b.size(), a);
    if (excess > 0) {
      At(b.min, a) -= excess * At(pivot, a);
      At(b.max, a) += excess * (1 - At(pivot, a));
    }
  }
  measured_ = {contentVersion, viewVersion, b};
  return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  if (movementType_ == MovementType::Unrestricted) return {};
  return CalculateOffset(delta, ViewBounds(), ContentBounds());
}

// The answer is the shift that closes a gap at an edge, after the content has moved by `delta`.
// With the view starting at 0 and the content's left side at 20, offset.x is -20. Since small
// content is grown to the view's size, a gap opens at one end at a time. Axes that do not scroll
// stay at 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta, const Box& view, const Box& content) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal_ : vertical_)) continue;
    float lo = At(content.min, a) + At(delta, a), hi = At(content.max, a) + At(delta, a);
    if (a == 0) {
      if (lo > view.min.x)
        offset.x = view.min.x - lo;
      else if (hi < view.max.x)
        offset.x = view.max.x - hi;
    } else {
      if (hi < view.max.y)
        offset.y = view.max.y - hi;
      else if (lo > view.min.y)
        offset.y = view.min.y - lo;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  if (!content_) return;
  Vector2 now = content_->anchoredPosition();
  // An axis that does not scroll keeps its present position, whatever the caller worked out for
  // it.
  if (!horizontal_) p.x = now.x;
  if (!vertical_) p.y = now.y;
  if (p != now) content_->SetAnchoredPosition(p);
}

// The first LateUpdate after enabling then only records the state, so turning the view on does not
// raise onValueChanged.
void ScrollRect::OnEnable() { havePrev_ = false; }
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // A press stops a gliding list at once, even if no drag follows.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, nullptr, local))
    return;
  // Every later drag step is measured from these two start values, not from the step before, so
  // rounding and the edge pull do not add up over a long drag.
  pointerStart_ = local;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), e.position, nullptr, local))
    return;
  Vector2 position = contentStart_ + (local - pointerStart_);
  // CalculateOffset expects a move from where the content is now, hence the subtraction.
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    Box view = ViewBounds();
    // The position was just brought back to the edge; this lets it out again by the damped amount.
    // A pull of 100 past the edge of a view of 500 shows as about 49.5. The minus is right because
    // the offset points back towards the view.
    for (int a = 0; a < 2; ++a)
      if (At(offset, a) != 0) At(position, a) -= RubberDelta(At(offset, a), At(view.size(), a));
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActive() || !content_) return;
  Vector2 delta = e.scrollDelta;
  // The wheel scrolls up for positive values; a view that only scrolls one way takes either axis.
  delta.y *= -1;
  if (vertical_ && !horizontal_) {
    // The stronger axis wins, so a sideways wheel or a trackpad swipe also moves a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
  // Only Clamped is stopped here. Elastic content may pass the edge and is drawn back by
  // LateUpdate.
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentPosition(position);
  // Lasts until the end of the next LateUpdate, where it makes the spring three times slower so
  // that it does not fight the wheel.
  scrolling_ = true;
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  float dt = Time::unscaledDeltaTime();
  // The bounds are measured once and again only after the content moved: a view at rest costs one look.
  Box view = ViewBounds(), content = ContentBounds();
  Vector2 offset = CalculateOffset({}, view, content);
  // A drag owns the position, so spring and glide wait for its end. Content that is in bounds and
  // without speed skips the block.
  if (!dragging_ && dt > 0 && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 position = content_->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType_ == MovementType::Elastic && At(offset, a) != 0) {
        float speed = At(velocity_, a);
        float smooth = scrolling_ ? elasticity_ * 3 : elasticity_;
        // The target is the edge itself: the present position plus the offset. The floor under the
        // smoothing time keeps it above zero when the elasticity is 0.
        At(position, a) = Mathf::SmoothDamp(At(position, a), At(position, a) + At(offset, a), speed,
                                            std::max(smooth, 1e-4f), dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, a) = speed;
      } else if (inertia_) {
        // The rate is the share of speed left after one second, raised to the frame's length so
        // that the glide does not depend on the frame rate. At 0.25, a frame of half a second
        // halves the speed and two of them leave a quarter.
        At(velocity_, a) *= std::pow(std::clamp(decelerationRate_, 0.f, 1.f), dt);
        // A decaying speed would otherwise shrink for a very long time without reaching zero, and
        // the view would not come to rest.
        if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
        At(position, a) += At(velocity_, a) * dt;
      } else {
        At(velocity_, a) = 0;
      }
    }
    if (movementType_ == MovementType::Clamped)
      position += CalculateOffset(position - content_->anchoredPosition());
    SetContentPosition(position);
    // The content may have moved, and the comparison below needs the boxes as they are now.
    view = ViewBounds();
    content = ContentBounds();
  }
  if (dragging_ && inertia_ && dt > 0) {
    // This is the move since the last LateUpdate, so it must run before prevPosition_ is
    // overwritten. Blending by dt * 10 smooths jitter: a frame of 0.02 s takes a fifth of the new
    // speed. What is left at release drives the glide.
    Vector2 fresh = (content_->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
  }
  Vector2 position = content_->anchoredPosition();
  if (havePrev_ && (view != prevView_ || content != prevContent_ || position != prevPosition_))
    onValueChanged_.Invoke(normalizedPosition());
  prevView_ = view;
  prevContent_ = content;
  prevPosition_ = position;
  havePrev_ = true;
  scrolling_ = false;
}

Vector2 ScrollRect::normalizedPosition() const {
  Box view = ViewBounds(), content = ContentBounds();
  Vector2 out;
  for (int a = 0; a < 2; ++a) {
    float range = At(content.size(), a) - At(view.size(), a);
    // 0 means the lower or left edges meet, 1 the upper or right ones. A view from 0 to 100 over
    // content from -50 to 250 has range 200 and gives 50 / 200 = 0.25. Content that fits the view
    // has no range and reads 0.
    At(out, a) = range > 1e-4f ? (At(view.min, a) - At(content.min, a)) / range : 0.f;
  }
  return out;
}

void ScrollRect::SetNormalized(int axis, float value) {
  if (!content_ || !std::isfinite(value)) return;
  Box view = ViewBounds(), content = ContentBounds();
  float range = At(content.size(), axis) - At(view.size(), axis);
  // Content no larger than the view has nowhere to scroll, so the call does nothing.
  if (range <= 0) return;
  // The reverse of normalizedPosition: 0.25 with range 200 and the view starting at 0 asks for a
  // content minimum of -50. Values outside 0 to 1 are not cut and put the content past its edge.
  float wantedMin = At(view.min, axis) - value * range;
  Vector2 p = content_->anchoredPosition();
  At(p, axis) += wantedMin - At(content.min, axis);
  if (p != content_->anchoredPosition()) {
    // Goes past SetContentPosition, so code can also place an axis that the user cannot scroll.
    content_->SetAnchoredPosition(p);
    // Otherwise a glide still under way would carry the content off the place just set.
    velocity_ = {};
  }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollRect::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("content", content_)("viewport", viewport_)("horizontal", horizontal_)("vertical", vertical_)(
      "movementType", movementType_)("elasticity", elasticity_)("inertia", inertia_)(
      "decelerationRate", decelerationRate_)("scrollSensitivity", scrollSensitivity_)("onValueChanged",
                                                                                      onValueChanged_);
}

}  // namespace engine
