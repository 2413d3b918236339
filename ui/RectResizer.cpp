/*
 * Lays out a panel from preset choices made in code, toggle clicks and handle drags. Choices and
 * clicks set activePresetIndex_ and then call FitPreset, which starts the Fit routine that applies
 * the layout and sends the resize events. A drag first stops that routine and writes the geometry
 * on each move, and its release picks the nearest allowed preset and fits to it. allowedPresets_
 * limits cycling and the nearest-preset search, but not SetPresetIndex.
 */
#include "ui/RectResizer.h"

#include <algorithm>
#include <limits>

#include "engine/time/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "ui/RectResizerHandle.h"
#include "ui/RectResizerToggle.h"

namespace UI {

using Common::RectGeometry;
using engine::Vector2;

engine::RectTransform* RectResizer::RectTransform() const {
  return dynamic_cast<engine::RectTransform*>(transform());
}
engine::RectTransform* RectResizer::ParentRectTransform() const {
  return dynamic_cast<engine::RectTransform*>(transform()->parent());
}
Vector2 RectResizer::ParentSize() const {
  auto* p = ParentRectTransform();
  return p ? p->rect().size() : Vector2();
}

RectGeometry RectResizer::Current() const {
  auto* rt = RectTransform();
  return rt ? RectGeometry(*rt) : RectGeometry();
}

void RectResizer::Apply(const RectGeometry& g) {
  if (auto* rt = RectTransform()) g.Apply(*rt);
}

// The index is clamped on reading because AllowPresets stores it without checking it against
// presets_: with 3 presets, an index of 5 gives the last one, 2.
RectGeometry RectResizer::ActivePreset() const {
  if (presets_.empty()) return Current();
  return presets_[static_cast<size_t>(
      std::clamp(activePresetIndex_, 0, static_cast<int>(presets_.size()) - 1))];
}

RectGeometry RectResizer::MaxSize() const {
  RectGeometry max = maxSize_;
  if (considerTopbar_ && topbarRectTransform_) {
    // The lowest of the bar's lower edge, the configured maximum and 0 wins, and the gap is then
    // taken off. With bar.y at -100, a configured 0 and a gap of 40, the top offset becomes -140.
    Vector2 bar = topbarRectTransform_->offsetMin();
    max.offsetMax = {std::min({bar.x, maxSize_.offsetMax.x, 0.f}) - topbarOffset_.x,
                     std::min({bar.y, maxSize_.offsetMax.y, 0.f}) - topbarOffset_.y};
  }
  return max;
}

void RectResizer::SetPresetIndex(int presetIndex, bool animated) {
  activePresetIndex_ =
      presets_.empty() ? 0 : std::clamp(presetIndex, 0, static_cast<int>(presets_.size()) - 1);
  FitPreset(true, animated);
}

void RectResizer::FitPreset(bool fit, bool animated) {
  // The flag guards the handle, so a routine that has already ended is not stopped again. A fit
  // stopped here never reaches its OnResizeFinish.
  if (fitting_) StopCoroutine(fitPresetRoutine_);
  fitting_ = false;
  fitPresetRoutine_ = {};
  if (!fit) return;
  // Set before StartCoroutine: an instant fit clears the flag at its end, and if that happens
  // before the call returns, setting it afterwards would leave it on.
  fitting_ = true;
  fitPresetRoutine_ = StartCoroutine(Fit(animated));
}

engine::Routine RectResizer::Fit(bool animated) {
  RectGeometry source = Current();
  RectGeometry target = ActivePreset();
  target.Clamp(minSize_, MaxSize(), ParentSize());
  if (!considerTopbar_) {
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    engine::Rect safe = engine::Screen::safeArea();
    // An upper anchor beyond the safe area's share of the screen pulls both upper offsets in. On a
    // height of 2000 with a safe height of 1900 and yMax of 1950, an anchor of 1 exceeds 0.95 and
    // the top offset drops by 50.
    if (target.anchorMax.x > safe.width / w || target.anchorMax.y > safe.height / h) {
      target.offsetMax.x -= w - safe.xMax();
      target.offsetMax.y -= h - safe.yMax();
    }
  }
  OnResizeStart.Invoke();
  if (animated) {
    for (float t = 0; t < snapDuration_; t += engine::Time::deltaTime()) {
      float u = std::clamp(t / snapDuration_, 0.f, 1.f);
      // Smooth step starts and ends at zero speed: u of 0.25 gives about 0.16, and 0.5 gives 0.5.
      Apply(RectGeometry::LerpUnclamped(source, target, u * u * (3 - 2 * u)));
      OnResize.Invoke();
      co_await engine::NextFrame{};
    }
  }
  // The loop ends without having applied u = 1, so the exact target is set here; this is also the
  // whole of an instant fit.
  Apply(target);
  OnResize.Invoke();
  OnResizeFinish.Invoke();
  fitting_ = false;
  fitPresetRoutine_ = {};
}

void RectResizer::SwitchPresetAndFit() {
  const int n = static_cast<int>(presets_.size());
  if (n > 0) {
    int start = std::clamp(activePresetIndex_, 0, n - 1), i = start;
    // Steps round to the next allowed index and stops at the start if there is no other. With 4
    // presets, {0, 2} allowed and 2 active, it passes 3 and settles on 0.
    do {
      i = (i + 1) % n;
    } while (i != start && !allowedPresets_.count(i));
    activePresetIndex_ = i;
  }
  FitPreset(true, true);
}

// Picks the allowed preset closest to the panel's present geometry. Indexes outside presets_ are
// skipped, and if none is left the active index stays as it was.
void RectResizer::UpdatePreset() {
  RectGeometry current = Current();
  Vector2 parent = ParentSize();
  float best = std::numeric_limits<float>::max();
  for (int i : allowedPresets_) {  // increasing order: a tie keeps the lower index
    if (i < 0 || i >= static_cast<int>(presets_.size())) continue;
    float d = current.SqrDistance(presets_[static_cast<size_t>(i)], parent);
    if (d < best) {
      best = d;
      activePresetIndex_ = i;
    }
  }
}

void RectResizer::UpdatePresetAndFit() {
  UpdatePreset();
  FitPreset(true, true);
}

void RectResizer::AllowPresets(const std::vector<int>& presets, bool override, int presetIndex) {
  if (override) allowedPresets_.clear();
  allowedPresets_.insert(presets.begin(), presets.end());
  if (allowedPresets_.empty()) allowedPresets_.insert(defaultPresetIndex_);
  // presetIndex is a position in the argument list, not in presets_: with {0, 2} and 1, preset 2
  // becomes active. A position outside the list, such as -1, selects the nearest allowed preset
  // instead.
  if (presetIndex >= 0 && presetIndex < static_cast<int>(presets.size()))
    activePresetIndex_ = presets[static_cast<size_t>(presetIndex)];
  else
    UpdatePreset();
}

void RectResizer::AllowPresetsAndFit(const std::vector<int>& presets, bool override, int presetIndex) {
  AllowPresets(presets, override, presetIndex);
  FitPreset(true, true);
}

// Affects the toggles collected by Awake, not the drag handles.
void RectResizer::SetHandlersVisability(bool visible) {
  for (auto& t : toggleControllers_)
    if (t) t->gameObject()->SetActive(visible);
}

void RectResizer::OnHandleDragStart(Vector2) {
  // Ends a running fit so that it does not overwrite the geometry the finger is setting.
  FitPreset(false, false);
  OnResizeStart.Invoke();
}

void RectResizer::OnHandleDragMove(Vector2 position, Vector2 delta) {
  auto* rt = RectTransform();
  if (!rt) return;
  Vector2 from, to;
  engine::Vector3 world;
  // Converting the previous and the present point to local coordinates gives the move in the
  // panel's own units rather than in screen pixels.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, position - delta, nullptr,
                                                                        from) ||
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, position, nullptr, to) ||
      !engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, position, nullptr, world))
    return;
  Vector2 d = to - from;
  RectGeometry g = Current();
  // The finger's side of the panel's position decides which edge moves: left of it offsetMin.x
  // changes, otherwise offsetMax.x, and likewise for y. The opposite edge's offset is not moved by
  // the drag.
  engine::Vector3 centre = rt->position();
  (world.x < centre.x ? g.offsetMin.x : g.offsetMax.x) += d.x;
  (world.y < centre.y ? g.offsetMin.y : g.offsetMax.y) += d.y;
  g.Clamp(minSize_, MaxSize(), ParentSize());
  Apply(g);
  OnResize.Invoke();
}

void RectResizer::OnHandleDragFinish(Vector2) {
  UpdatePreset();
  FitPreset(true, true);
  OnResizeFinish.Invoke();
}

void RectResizer::Awake() {
  // Seeds the set so that the first nearest-preset search has a candidate.
  allowedPresets_.insert(defaultPresetIndex_);
  for (auto* h : GetComponentsInChildren<RectResizerHandle>(true)) {
    h->OnDragStart.AddListener(this, [this](Vector2 p) { OnHandleDragStart(p); });
    h->OnDragMove.AddListener(this, [this](Vector2 p, Vector2 d) { OnHandleDragMove(p, d); });
    h->OnDragFinish.AddListener(this, [this](Vector2 p) { OnHandleDragFinish(p); });
  }
  toggleControllers_.clear();
  for (auto* t : GetComponentsInChildren<RectResizerToggle>(true)) {
    toggleControllers_.emplace_back(t);
    t->OnClicked.AddListener(this, [this] { SwitchPresetAndFit(); });
  }
  SetPresetIndex(defaultPresetIndex_, true);
}

void RectResizer::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("defaultPresetIndex", defaultPresetIndex_)("minSize", minSize_)("maxSize", maxSize_)("presets", presets_)(
      "snapDuration", snapDuration_)("considerTopbar", considerTopbar_)("topbarOffset", topbarOffset_)(
      "topbarRectTransform", topbarRectTransform_);
}

}  // namespace UI
