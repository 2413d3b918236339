/*
 * Makes a vertical scroll list come to rest on whole steps after a drag. OnEndDrag turns the last
 * pointer move into a velocity, Snap picks the step nearest to where the fling would coast, and
 * the Glide coroutine eases the content there frame by frame. A press, a drag's end or a new Snap
 * first stops the running glide through StopSnap, so two glides do not move the content at once.
 */
#include "ui/VerticalAutoSnapUiContoller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/RectTransformUtility.h"

namespace UI {

namespace {
// Where a coasting fling ends relative to its start, per second of glide (1 - 1/phi squared).
constexpr float kProjection = 0.381966f;
constexpr float kCloseEnough = 1.f / 4096;  // squared distance
}  // namespace

const VerticalAutoSnapUiContoller::FloatApproxComparer
    VerticalAutoSnapUiContoller::FloatApproxComparer::Instance{};

bool VerticalAutoSnapUiContoller::FloatApproxComparer::Equals(float a, float b) const {
  return engine::Mathf::RoundToInt(a - b) == 0;
}
size_t VerticalAutoSnapUiContoller::FloatApproxComparer::Hash(float v) const {
  return static_cast<size_t>(engine::Mathf::RoundToInt(v));
}

void VerticalAutoSnapUiContoller::Awake() { scrollRect_ = GetComponent<engine::ScrollRect>(); }

void VerticalAutoSnapUiContoller::StopSnap() {
  if (snap_) StopCoroutine(snap_);
  snap_ = {};
}

void VerticalAutoSnapUiContoller::OnPointerDown(engine::PointerEventData&) { StopSnap(); }

void VerticalAutoSnapUiContoller::OnEndDrag(engine::PointerEventData& e) {
  StopSnap();
  engine::RectTransform* content = scrollRect_ ? scrollRect_->content() : nullptr;
  if (!content) return;
  const engine::Camera* camera =
      e.pointerPressRaycast.module ? e.pointerPressRaycast.module->eventCamera() : nullptr;
  engine::Vector2 previous, current;
  // Both points are converted through the content's present transform, so their difference is the
  // pointer's move in content units: 5 units in 0.02 seconds give a velocity of 250.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(content, e.position - e.delta, camera,
                                                                        previous) ||
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(content, e.position, camera, current))
    return;
  const float dt = engine::Time::smoothDeltaTime();
  if (!(dt > 0)) return;
  Snap((current.y - previous.y) / dt);
}

// Distinct by the comparer's own rule, one height at a time: a hash of rounded values would split two
// heights either side of a half (99.4 and 99.6) that the rule calls one.
float VerticalAutoSnapUiContoller::GetHeightStep() const {
  engine::RectTransform* content = scrollRect_ ? scrollRect_->content() : nullptr;
  if (!content) return 0;
  // Children of 100, 20, 100 and 20 units give a step of 120, one full repeat of the pair.
  std::vector<float> heights;
  for (engine::Transform* child : content->children()) {
    auto* rt = dynamic_cast<engine::RectTransform*>(child);
    if (!rt) continue;
    const float h = rt->rect().height;
    if (!std::isfinite(h)) continue;
    if (std::none_of(heights.begin(), heights.end(),
                     [h](float known) { return FloatApproxComparer::Instance.Equals(known, h); }))
      heights.push_back(h);
  }
  float sum = 0;
  for (float h : heights) sum += h;
  return sum;
}

bool VerticalAutoSnapUiContoller::Snap(float velocity) {
  StopSnap();
  engine::RectTransform* content = scrollRect_ ? scrollRect_->content() : nullptr;
  if (!content || !std::isfinite(velocity)) return false;
  // Stops the scroll rect's own motion, which would pull against the glide. It comes before the
  // checks below, so a call that returns false has stopped it too.
  scrollRect_->StopMovement();
  const float rate = scrollRect_->decelerationRate();
  const float step = GetHeightStep();
  const float height = content->rect().height;
  // Written as a negated comparison so that NaN is refused as well; the rate is a divisor below.
  if (!(rate > 0) || !std::isfinite(rate)) {
    engine::Log::Warning("VerticalAutoSnapUiContoller: no glide with a deceleration rate of " +
                         std::to_string(rate) + " on " + gameObject()->name());
    return false;
  }
  // Content shorter than one step would put the clamp's upper limit below its lower one.
  if (!(step > 0) || !std::isfinite(step) || height < step) return false;
  const float duration = 0.1f / rate;
  engine::Vector2 target = content->anchoredPosition();
  // With a rate of 0.1 the duration is 1. For a step of 100, a height of 500, a start at 130 and a
  // velocity of 200, the fling would end near 206, which rounds to 2 steps and a target of 200.
  // The clamp allows 0 to 400 here.
  const float projected = (target.y + duration * kProjection * velocity) / step;
  target.y = std::clamp(step * engine::Mathf::Round(projected), 0.f, height - step);
  target_ = target.y;
  snap_ = StartCoroutine(Glide(target, velocity, duration));
  return true;
}

engine::Routine VerticalAutoSnapUiContoller::Glide(engine::Vector2 target, float velocity, float duration) {
  engine::Ref<engine::RectTransform> content(scrollRect_ ? scrollRect_->content() : nullptr);
  // Starts at the fling's velocity and is carried from frame to frame, so the drag passes into the
  // glide without a jump.
  engine::Vector3 speed{0, velocity, 0};
  while (content) {
    const engine::Vector2 at = content->anchoredPosition();
    const engine::Vector2 d = at - target;
    if (d.x * d.x + d.y * d.y <= kCloseEnough) break;
    const engine::Vector3 next =
        engine::Mathf::SmoothDamp(engine::Vector3{at.x, at.y, 0}, engine::Vector3{target.x, target.y, 0},
                                  speed, duration, engine::Time::deltaTime());
    content->SetAnchoredPosition({next.x, next.y});
    co_await engine::NextFrame{};
  }
  // The loop ends within 1/64 of a unit, and this closes the rest exactly.
  if (content) content->SetAnchoredPosition(target);
  snap_ = {};
}

}  // namespace UI
