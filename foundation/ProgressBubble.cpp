/*
 * Drives a bubble whose pivot and tail are recomputed from its screen position on waking, after
 * each Place and on every frame, so they stay right while it moves. Message and progress calls
 * pass through to the label and the slider; without those parts the setters do nothing and
 * progress reads as 0.
 */
#include "foundation/ProgressBubble.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/Ease.h"

namespace Common::UI {

void ProgressBubble::Awake() {
  TemporalUI::Awake();
  if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) {
    const int rootOrder = canvas->rootCanvas()->sortingOrder();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(rootOrder + 1);
  }
  if (progressBar_) progressBar_->SetValue(0);
  UpdatePivot();
  // Done after UpdatePivot, so the rebuilt layout already works with the new pivot.
  if (engine::RectTransform* rt = rectTransform()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void ProgressBubble::Update() { UpdatePivot(); }

void ProgressBubble::Place(std::optional<engine::Vector2> position, std::optional<engine::Vector2> anchor,
                           std::optional<float> angle) {
  // The base class moves the bubble first, because the pivot is computed from the resulting
  // position.
  TemporalUI::Place(position, anchor, angle);
  UpdatePivot();
}

float ProgressBubble::PivotFor(float screenX, float screenWidth) {
  // A screen of no width (a minimised window) has no place to follow: the middle.
  const float fraction = screenWidth > 0 ? screenX / screenWidth : 0.5f;
  // Moves the fraction 15% of the way to the middle: on a screen 1000 wide, 0 gives 0.075, 500
  // gives 0.5 and 1000 gives 0.925. Points off the screen are not clamped, so -200 gives -0.095.
  const float x = fraction + (0.5f - fraction) * 0.15f;
  return std::isfinite(x) ? x : 0.5f;
}

void ProgressBubble::UpdatePivot() {
  engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(nullptr, rt->position());
  const float x = PivotFor(screen.x, static_cast<float>(engine::Screen::width()));
  // Pivot and tail anchors share one x, so the tail stays at the placed point while the body
  // shifts sideways around it. The pivot's y of 0 puts the body above that point.
  rt->SetPivot({x, 0});
  if (engine::RectTransform* tail = tail_.get()) {
    tail->SetAnchorMin({x, 0});
    tail->SetAnchorMax({x, 0});
  }
}

float ProgressBubble::ShowSceleEase(float t) { return Ease::ElasticOut(t, 0.5f, 5); }

void ProgressBubble::SetMessage(const std::string& key, std::vector<std::string> arguments) {
  if (!localizeText_) return;
  localizeText_->SetID(key);
  localizeText_->SetArguments(std::move(arguments));
}

void ProgressBubble::SetMessage(const std::string& key, LocalizeText::CaseType letters,
                                std::vector<std::string> arguments) {
  if (localizeText_) localizeText_->SetLetters(letters);
  SetMessage(key, std::move(arguments));
}

float ProgressBubble::Progress() const { return progressBar_ ? progressBar_->value() : 0.f; }

void ProgressBubble::SetProgress(float progress) {
  if (progressBar_) progressBar_->SetValue(std::clamp(progress, 0.f, 1.f));
}

// The sum is clamped by SetProgress: 0.9 plus 0.3 ends at 1, and 0.2 minus 0.5 at 0.
void ProgressBubble::AddProgress(float delta) { SetProgress(Progress() + delta); }

// The threshold lies just under 1, so many small additions that rounding leaves slightly short
// still count as full. A bubble without a bar never finishes.
bool ProgressBubble::IsFinished() const { return progressBar_ && progressBar_->value() >= finishedValue; }

void ProgressBubble::Fields(engine::FieldVisitor& v) {
  TemporalUI::Fields(v);
  v("localizeText", localizeText_)("progressBar", progressBar_)("tail", tail_);
}

}  // namespace Common::UI
