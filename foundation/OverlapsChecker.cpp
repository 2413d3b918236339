/*
 * Polls a list of interface elements from a coroutine and marks this element's layout for rebuild
 * while two of them intersect. OnEnable starts Check, which asks AnyOverlap; that turns the live
 * elements into world-space rectangles and tests the pairs. List and interval are read afresh on
 * every round, so a running check picks up changes without a restart.
 */
#include "foundation/OverlapsChecker.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/LayoutRebuilder.h"

namespace Common::UI {

bool OverlapsChecker::Overlap(engine::Rect a, engine::Rect b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && b.xMax() > a.xMin() &&
         b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
}

engine::Rect OverlapsChecker::WorldRect(const engine::RectTransform* rect) {
  if (!rect) return {};
  engine::Vector3 c[4];
  rect->GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Taking the extremes of all four corners keeps the size from going negative when the element is
  // rotated or mirrored.
  for (const auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void OverlapsChecker::SetObservableRects(std::vector<engine::RectTransform*> rects) {
  observableRects_.assign(rects.begin(), rects.end());
}

bool OverlapsChecker::AnyOverlap() const {
  std::vector<engine::Rect> rects;
  for (const auto& r : observableRects_)
    if (r) rects.push_back(WorldRect(r.get()));
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      if (Overlap(rects[i], rects[j])) return true;
  return false;
}

void OverlapsChecker::OnEnable() {
  // Stopping the earlier routine first keeps two checks from running side by side after a second
  // enabling.
  if (mainRoutine_) StopCoroutine(mainRoutine_);
  mainRoutine_ = StartCoroutine(Check());
}

engine::Routine OverlapsChecker::Check() {
  inProccess_ = true;
  // The count is taken once, at the start, so the elements have to be set before the component is
  // enabled.
  if (observableRects_.size() < 2) co_return;
  while (inProccess_) {
    if (AnyOverlap())
      if (auto* own = dynamic_cast<engine::RectTransform*>(transform()))
        engine::LayoutRebuilder::MarkLayoutForRebuild(own);
    // A broken interval would check every frame for ever; the default keeps the pace.
    const double wait = std::isfinite(checkingInterval_) && checkingInterval_ > 0 ? checkingInterval_ : 5.0;
    co_await engine::WaitForSeconds{wait};
  }
}

void OverlapsChecker::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("observableRects", observableRects_)("checkingInterval", checkingInterval_);
}

}  // namespace Common::UI
