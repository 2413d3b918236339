/*
 * Moves a UI element off the screen rectangles it must not cover. Start turns the adaptation type
 * into a watcher and StartWatcher runs Watch as a routine. Each pass awaits Check, which uses
 * FindOverlap to bring the rectangles into the element's space, Shift to choose the move and Glide
 * to carry it out. Awake must have stored the transform and the default place before that.
 */
#include "foundation/RectTransformNotchAdapter.h"

#include <cmath>
#include <limits>

#include "engine/io/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/OverlapsChecker.h"

namespace Common::UI {
namespace {
constexpr const char* kTag = "[RectTransformNotchAdapter] ";

bool Allowed(int directions, RectTransformNotchAdapter::ShiftDirection d) {
  return (directions & static_cast<int>(d)) != 0;
}

bool Near(engine::Vector2 a, engine::Vector2 b) {
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}
}  // namespace

engine::Vector2 RectTransformNotchAdapter::Shift(engine::Rect e, engine::Rect u, int directions,
                                                 engine::Vector2 offset) {
  using D = ShiftDirection;
  // Distances leave the offset out, so it widens the move without affecting the choice. With e
  // from x 0 to 100 and u from 80 to 120, Left costs |80 - 100| = 20 and Right |120 - 0| = 120.
  // Left wins if both are allowed, and offset.x = 5 makes the shift 80 - 100 - 5 = -25.
  engine::Vector2 best;
  float bestDistance = std::numeric_limits<float>::infinity();
  auto consider = [&](D d, float distance, engine::Vector2 shift) {
    if (Allowed(directions, d) && distance < bestDistance) {
      bestDistance = distance;
      best = shift;
    }
  };
  consider(D::Left, std::fabs(u.xMin() - e.xMax()), {u.xMin() - e.xMax() - offset.x, -offset.y});
  consider(D::Right, std::fabs(u.xMax() - e.xMin()), {u.xMax() - e.xMin() + offset.x, offset.y});
  consider(D::Down, std::fabs(u.yMin() - e.yMax()), {-offset.x, u.yMin() - e.yMax() - offset.y});
  consider(D::Up, std::fabs(u.yMax() - e.yMin()), {offset.x, u.yMax() - e.yMin() + offset.y});
  return best;
}

void RectTransformNotchAdapter::Awake() {
  rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
  // Taken before the watcher can move the element, since every target and ResetPosition start from
  // it.
  if (rectTransform_) defaultAnchoredPostion_ = rectTransform_->anchoredPosition();
}

void RectTransformNotchAdapter::Start() {
  switch (adaptationType_) {
    case AdaptationType::None:
      watcher_ = Watcher::None;
      break;
    case AdaptationType::Cutouts:
      // Cutouts decide the watcher only here, at start: with none, Cutouts watches nothing and All
      // falls back to the safe area.
      watcher_ = engine::Screen::cutouts().empty() ? Watcher::None : Watcher::Cutouts;
      break;
    case AdaptationType::SafeArea:
      watcher_ = Watcher::SafeArea;
      break;
    case AdaptationType::All:
      watcher_ = engine::Screen::cutouts().empty() ? Watcher::SafeArea : Watcher::Cutouts;
      break;
  }
  // Until this is set OnEnable starts nothing, because no watcher has been chosen yet.
  started_ = true;
  StartWatcher();
}

// Deactivation stops routines; the watcher is meant to run for the element's whole life, so it resumes.
void RectTransformNotchAdapter::OnEnable() {
  if (started_) StartWatcher();
}

void RectTransformNotchAdapter::StartWatcher() {
  if (watcher_ == Watcher::None || !rectTransform_) return;
  // Stopping the earlier routine first keeps two watchers from moving the element against each
  // other.
  if (mainRoutine_) StopCoroutine(mainRoutine_);
  mainRoutine_ = StartCoroutine(Watch(watcher_));
}

void RectTransformNotchAdapter::ResetPosition() {
  if (rectTransform_) rectTransform_->SetAnchoredPosition(defaultAnchoredPostion_);
}

engine::Routine RectTransformNotchAdapter::Watch(Watcher watcher) {
  engine::Log::Info(std::string(kTag) + (watcher == Watcher::Cutouts ? "starts Cutouts adaptation type."
                                                                     : "starts SafeArea adaptation type."));
  co_await engine::NextFrame{};
  while (true) {
    if (watcher == Watcher::Cutouts) {
      co_await Check(engine::Screen::cutouts(), " is on notch");
    } else {
      const engine::Rect s = engine::Screen::safeArea();
      const float w = static_cast<float>(engine::Screen::width()),
                  h = static_cast<float>(engine::Screen::height());
      // With a 1000 x 2000 screen and a safe area at y 100, 1000 wide and 1800 high, below is {0,
      // 0, 1000, 100}, above is {0, 1900, 1000, 100}, and both side strips have zero width.
      unsafeAreaRects_ = {engine::Rect{0, 0, s.xMax(), s.yMin()},                   // below
                          engine::Rect{s.xMin(), s.yMax(), s.width, h - s.yMax()},  // above
                          engine::Rect{s.xMax(), 0, w - s.xMax(), h},               // right
                          engine::Rect{0, 0, s.xMin(), h}};                         // left
      co_await Check({unsafeAreaRects_.begin(), unsafeAreaRects_.end()}, " is out of safeArea");
    }
    // The wait begins after the check and its glide have finished, so the next check does not meet
    // a glide still under way.
    co_await engine::WaitForSeconds{kCheckInterval};
  }
}

bool RectTransformNotchAdapter::FindOverlap(const std::vector<engine::Rect>& unsafe, engine::Vector2 anchored,
                                            engine::Rect& found) const {
  const engine::RectTransform* rt = rectTransform_.get();
  if (!rt) return false;
  const engine::Vector3 scale = rt->localScale();
  // A flattened element has no own space to measure in.
  if (!(std::fabs(scale.x) > 0 && std::fabs(scale.y) > 0)) return false;
  const engine::Canvas* canvas = engine::Canvas::Of(rt->gameObject());
  const engine::Camera* camera = canvas && canvas->renderMode() == engine::Canvas::RenderMode::WorldSpace
                                     ? canvas->worldCamera()
                                     : nullptr;
  // Points fixed on screen move the other way in the element's space when the element moves.
  const engine::Vector2 now = rt->anchoredPosition();
  // An element now at x 30, tested for x 10 at scale 2, sees fixed points shifted by (30 - 10) / 2
  // = 10. Testing the current place gives no shift.
  const engine::Vector2 moved{(now.x - anchored.x) / scale.x, (now.y - anchored.y) / scale.y};
  const engine::Rect e = rt->rect();
  for (const engine::Rect& screen : unsafe) {
    engine::Vector2 a, b;
    // A rectangle with a corner that cannot be converted is skipped and does not count as an
    // overlap.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {screen.xMin(), screen.yMin()},
                                                                          camera, a) ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {screen.xMax(), screen.yMax()},
                                                                          camera, b))
      continue;
    // The converted corners can come out swapped, for example under a negative scale, so the
    // minimum and the absolute size restore a proper rectangle.
    const engine::Rect u{std::min(a.x, b.x) + moved.x, std::min(a.y, b.y) + moved.y, std::fabs(b.x - a.x),
                         std::fabs(b.y - a.y)};
    if (OverlapsChecker::Overlap(e, u)) {
      found = u;
      return true;
    }
  }
  return false;
}

// The list is taken by value so that the coroutine owns it while it is suspended.
engine::Routine RectTransformNotchAdapter::Check(std::vector<engine::Rect> unsafe, const char* what) {
  engine::RectTransform* rt = rectTransform_.get();
  if (!rt) co_return;
  const engine::Vector2 now = rt->anchoredPosition();
  engine::Rect u;
  // An element that is clear where it stands is left there, even away from its default place.
  if (!FindOverlap(unsafe, now, u)) co_return;
  // The shift is measured from the default place, so every check on one screen finds the same target
  // instead of pushing a moved element further out each time.
  engine::Vector2 target = defaultAnchoredPostion_;
  // If the default place turns out to be free, no shift is added and the element glides back to
  // it.
  engine::Rect atDefault;
  if (FindOverlap(unsafe, defaultAnchoredPostion_, atDefault))
    target += Shift(rt->rect(), atDefault, directions_, additionalOffset_);
  // The element overlaps but already stands at its target, so another glide would change nothing.
  // The flag holds back further warnings until a check finds a different target.
  if (Near(target, now)) {
    if (!stuckLogged_)
      engine::Log::Warning(std::string(kTag) + rt->gameObject()->name() +
                           " still overlaps the unsafe area at its corrected place; it stays there");
    stuckLogged_ = true;
    co_return;
  }
  stuckLogged_ = false;
  engine::Log::Info(std::string(kTag) + rt->gameObject()->name() + what);
  co_await Glide(target);
}

engine::Routine RectTransformNotchAdapter::Glide(engine::Vector2 target) {
  const engine::Vector2 from = rectTransform_ ? rectTransform_->anchoredPosition() : target;
  // Step 0 writes the starting place and the last step reaches 14/15 of the way, so the exact
  // target is set after the loop.
  for (int i = 0; i < kGlideFrames; ++i) {
    // Tested again after each frame, since the transform may be gone by the time the routine
    // resumes.
    if (!rectTransform_) co_return;
    rectTransform_->SetAnchoredPosition(
        engine::Vector2::LerpUnclamped(from, target, static_cast<float>(i) / kGlideFrames));
    co_await engine::NextFrame{};
  }
  if (rectTransform_) rectTransform_->SetAnchoredPosition(target);
}

void RectTransformNotchAdapter::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("adaptationType", adaptationType_)("directions", directions_)("additionalOffset", additionalOffset_);
  if (v.IsReading()) {
    const auto t = static_cast<int32_t>(adaptationType_);
    // The valid values have a gap between 2 and 10, so a plain range test would let unknown ones
    // through.
    if (t != 0 && t != 1 && t != 2 && t != 10) {
      engine::Log::Warning(std::string(kTag) + "unknown adaptation type " + std::to_string(t) +
                           "; none taken");
      adaptationType_ = AdaptationType::None;
    }
  }
}

}  // namespace Common::UI
