/*
 * Keeps one number within its limits and mirrors it in the anchors of the fill and the handle.
 * Setters and pointer input end in Set, which clamps, stores, redraws and then notifies. Pointer
 * input first becomes a fraction of the area's length, and UpdateVisuals turns the value back into
 * a fraction for the anchors, so both directions share axis() and reversed().
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::Clamp(float v) const {
  if (!std::isfinite(v)) v = min_;
  // The limits are sorted first because std::clamp needs low <= high, while a minimum above the
  // maximum is accepted here.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return whole_ ? std::round(v) : v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::Set(float v, bool notify) {
  float next = Clamp(v);
  // The visuals are refreshed even for an equal value, since the limits may have moved: value 5
  // with the maximum raised from 10 to 20 goes from 0.5 to 0.25. Listeners are not called then.
  if (next == value_) {
    UpdateVisuals();
    return;
  }
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = std::isfinite(v) ? v : 0;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = std::isfinite(v) ? v : 1;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Swapped ones work: from 10 to 0, value 2.5 gives -7.5 / -10
  // = 0.75.
  if (max_ == min_) return 0;
  return std::clamp((value() - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n) {
  n = std::isfinite(n) ? std::clamp(n, 0.f, 1.f) : 0.f;
  SetValue(min_ + (max_ - min_) * n);
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fields can load a value outside the limits; it is brought into range here without notifying
  // listeners.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (fillRect_) {
    Vector2 lo(0, 0), hi(1, 1);
    // The fill grows from its starting side: at n = 0.25 it spans 0 to 0.25, or 0.75 to 1 when
    // reversed. Across the axis it keeps the full 0 to 1.
    if (reversed())
      (a == 0 ? lo.x : lo.y) = 1 - n;
    else
      (a == 0 ? hi.x : hi.y) = n;
    if (fillRect_->anchorMin() != lo) fillRect_->SetAnchorMin(lo);
    if (fillRect_->anchorMax() != hi) fillRect_->SetAnchorMax(hi);
  }
  if (handleRect_) {
    Vector2 lo(0, 0), hi(1, 1);
    // Both anchors get the same place along the axis, so the handle follows a point instead of
    // stretching.
    float at = reversed() ? 1 - n : n;
    (a == 0 ? lo.x : lo.y) = at;
    (a == 0 ? hi.x : hi.y) = at;
    if (handleRect_->anchorMin() != lo) handleRect_->SetAnchorMin(lo);
    if (handleRect_->anchorMax() != hi) handleRect_->SetAnchorMax(hi);
  }
}

// The value under the pointer, along the area the fill (or the handle) moves in.
void Slider::FromPointer(const PointerEventData& e) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so the parent is what the pointer is measured against;
  // the fill itself changes size with the value.
  if (fillRect_) area = dynamic_cast<RectTransform*>(fillRect_->parent());
  if (!area && handleRect_) area = dynamic_cast<RectTransform*>(handleRect_->parent());
  if (!area) area = rectTransform();
  Vector2 local;
  if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, nullptr, local))
    return;
  Rect r = area->rect();
  int a = axis();
  float size = a == 0 ? r.width : r.height;
  if (size <= 0) return;
  // Subtracting the rectangle's own origin makes the position start at 0: with x = -100, width 200
  // and local.x = 50, n is 0.75, or 0.25 reversed. A drag past either end is held there by
  // SetNormalizedValue.
  float n = ((a == 0 ? local.x - r.x : local.y - r.y)) / size;
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsActive() || !IsInteractable()) return;
  FromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  // Tested on each drag event, so a slider disabled in mid-drag stops following the pointer.
  if (!IsActive() || !IsInteractable()) return;
  FromPointer(e);
}

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("minValue", min_)("maxValue", max_)("wholeNumbers", whole_)("value", value_)("direction", direction_)(
      "fillRect", fillRect_)("handleRect", handleRect_)("onValueChanged", onValueChanged_);
}

}  // namespace engine
