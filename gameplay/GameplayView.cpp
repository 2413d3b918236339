/*
 * Turns pointer events into camera motion by comparing the fingers with a captured baseline. The
 * handlers keep the finger map up to date, and a finger going down or up takes a new baseline of
 * fingers and camera together. While a drag is on, Update sets rotation, size and height as
 * baseline plus change, so rounding does not build up from frame to frame. Lifting the last finger
 * either hands the camera a speed or reports a tap.
 */
#include "gameplay/GameplayView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/Extensions.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {
namespace {
// One minus 0.618034. It scales a wheel turn down to the speed left over in OnScroll; FitViewport
// writes the same number out as a literal.
constexpr float kGoldenShort = 0.381966f;

// At least one pixel, because Unified divides by these.
float ScreenWidth() { return static_cast<float>(std::max(1, engine::Screen::width())); }
float ScreenHeight() { return static_cast<float>(std::max(1, engine::Screen::height())); }

// One event shared by the views, built on first use. The inner static makes the reset hook
// register once, however often this is called.
Common::EventOf<GameplayView>& ScreenTap() {
  static Common::EventOf<GameplayView> event;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { event.RemoveAllListeners(); });
    return true;
  }();
  (void)registered;
  return event;
}
}  // namespace

Common::EventConcrete<>& GameplayView::OnScreenTap() { return ScreenTap(); }

// Both x and y are divided by the width, so distances and angles keep their true shape on a tall
// screen; z is the viewport height. On a 1000 x 2000 screen the point (500, 2000) becomes (0.5, 2,
// 1).
engine::Vector3 GameplayView::Unified(engine::Vector2 p) {
  return {p.x / ScreenWidth(), p.y / ScreenWidth(), p.y / ScreenHeight()};
}

GameplayView::Gesture GameplayView::GetGesture(const std::map<int, engine::Vector3>& fingers) {
  Gesture g;
  if (fingers.empty()) return g;
  engine::Vector3 sum;
  for (auto& [id, p] : fingers) sum = sum + p;
  const float n = static_cast<float>(fingers.size());
  g.center = {sum.x / n, sum.y / n, sum.z / n};
  // One finger keeps the default radius and angle. That radius is not zero, so the size ratio in
  // Update comes out as 1.
  if (fingers.size() < 2) return g;
  float spread = 0;
  engine::Vector2 direction;
  bool first = true;
  // The map is ordered by pointer id, so the lowest id is the first finger throughout. Fingers at
  // x 0.2 and 0.6 on one height give centre 0.4, radius 0.2 and angle 0. Offsets from the centre
  // sum to zero, so with three or more fingers the direction is still minus twice the first one's
  // offset.
  for (auto& [id, p] : fingers) {
    const engine::Vector2 offset{p.x - g.center.x, p.y - g.center.y};
    spread += std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // The first finger counts backwards, so with two fingers this points from the first to the second.
    if (first)
      direction = {direction.x - offset.x, direction.y - offset.y};
    else
      direction = {direction.x + offset.x, direction.y + offset.y};
    first = false;
  }
  g.radius = spread / n;
  g.angle = std::atan2(direction.y, direction.x) * 180.f / 3.14159265358979f;
  return g;
}

float GameplayView::TouchDuration() const {
  return static_cast<float>(engine::Time::timeSinceLevelLoad()) - firstTouchTime_;
}

// The new baseline keeps whatever moved before the drag from being applied as a jump.
void GameplayView::SetIsDrag(bool drag) {
  isDrag_ = drag;
  if (drag) Capture();
}

void GameplayView::SetCamera(GameplayCamera* camera) { camera_ = camera; }

GameplayCamera* GameplayView::Camera() const {
  if (camera_) return camera_.get();
  return GameplayCamera::IsInstanced() ? GameplayCamera::Instance() : nullptr;
}

// Without a camera the last camera values stay as they were.
void GameplayView::Capture() {
  const Gesture g = GetGesture(fingers_);
  fingersCenterStart_ = g.center;
  fingersRadiusStart_ = g.radius;
  fingersAngleStart_ = g.angle;
  if (GameplayCamera* camera = Camera()) {
    cameraVerticalPositionStart_ = camera->VerticalPosition();
    cameraRotationStart_ = camera->Rotation();
    cameraSizeStart_ = camera->Size();
  }
}

// Callers subtract two results taken with the same camera, so its own height cancels out.
float GameplayView::WorldHeightUnder(float viewportHeight) const {
  GameplayCamera* camera = Camera();
  engine::Camera* cam = camera ? camera->Camera() : nullptr;
  if (!cam) return 0;
  return cam->ViewportToWorldPoint({0.5f, viewportHeight, cam->farClipPlane()}).y;
}

void GameplayView::OnPointerDown(engine::PointerEventData& e) {
  fingers_[e.pointerId] = Unified(e.position);
  // Taken after the finger is added; otherwise the centre's shift towards the new finger would
  // move the tower.
  Capture();
  if (fingers_.size() == 1) firstTouchTime_ = static_cast<float>(engine::Time::timeSinceLevelLoad());
  isDrag_ = false;
}

void GameplayView::OnBeginDrag(engine::PointerEventData& e) {
  fingers_[e.pointerId] = Unified(e.position);
  Capture();
  isDrag_ = true;
}

void GameplayView::OnDrag(engine::PointerEventData& e) {
  auto it = fingers_.find(e.pointerId);
  // A finger that Forget has dropped is not brought back by moving.
  if (it != fingers_.end()) it->second = Unified(e.position);
}

void GameplayView::OnPointerUp(engine::PointerEventData& e) { Lift(e); }
void GameplayView::OnEndDrag(engine::PointerEventData& e) { Lift(e); }

void GameplayView::Lift(engine::PointerEventData& e) {
  auto it = fingers_.find(e.pointerId);
  // Up and end-drag both lead here, so the later of the two for one finger finds no entry. This
  // path drops the remaining fingers too.
  if (it == fingers_.end()) {
    Forget();
    Capture();
    return;
  }
  if (fingers_.size() == 1) {
    if (isDrag_) {
      const float dt = engine::Time::smoothDeltaTime();
      const engine::Vector3 release = Unified(e.position);
      const engine::Vector3 last = it->second;
      if (GameplayCamera* camera = Camera(); camera && dt > 0) {
        // The fling comes from the step since the last drag position: 0.01 of the width in 0.02 s
        // gives 0.01 * 120 / 0.02 = 60.
        camera->SetRotationSpeed((release.x - last.x) * rotationSpeed_ / dt);
        camera->SetVerticalSpeed(-(WorldHeightUnder(release.z) - WorldHeightUnder(last.z)) *
                                 verticalSensitivity_ / dt);
      }
    } else {
      onTap_.Invoke(e.position);
    }
  }
  // Erased by id, because a tap listener that leads to Forget would have made the iterator
  // invalid.
  fingers_.erase(e.pointerId);
  if (fingers_.empty()) isDrag_ = false;
  Capture();
}

void GameplayView::Forget() {
  fingers_.clear();
  isDrag_ = false;
}

void GameplayView::Update() {
  if (fingers_.empty()) return;
  if (!isDrag_ && TouchDuration() > dragDelay) SetIsDrag(true);
  if (!isDrag_) return;
  GameplayCamera* camera = Camera();
  if (!camera) return;
  const Gesture g = GetGesture(fingers_);
  const float turn = fingers_.size() == 1 ? (g.center.x - fingersCenterStart_.x) * rotationSpeed_
                                          : engine::Mathf::DeltaAngle(fingersAngleStart_, g.angle);
  // A held tower must not go on coasting from an earlier fling.
  camera->SetVerticalSpeed(0);
  camera->SetRotationSpeed(0);
  camera->SetRotation(cameraRotationStart_ + turn);
  // Spreading the fingers from 0.1 to 0.2 gives ratio 2 and halves the size. Fingers on one spot
  // have radius 0, and then the size is left alone.
  const float ratio = fingersRadiusStart_ > 0 ? g.radius / fingersRadiusStart_ : 1;
  if (ratio > 0 && std::isfinite(ratio)) camera->SetSize(cameraSizeStart_ / ratio);
  camera->SetVerticalPosition(cameraVerticalPositionStart_ -
                              (WorldHeightUnder(g.center.z) - WorldHeightUnder(fingersCenterStart_.z)) *
                                  verticalSensitivity_);
}

void GameplayView::OnScroll(engine::PointerEventData& e) {
  GameplayCamera* camera = Camera();
  if (!camera) return;
  const float a = e.scrollDelta.x * rotationSpeed_ / 90;
  camera->SetRotation(camera->Rotation() + a);
  const float dt = engine::Time::smoothDeltaTime();
  if (dt > 0) camera->SetRotationSpeed(a * kGoldenShort / dt);
  camera->SetSize(camera->Size() * (1 - 0.25f * e.scrollDelta.y));
}

void GameplayView::Start() {
  onTap_.AddListener([](engine::Vector2) { ScreenTap().Invoke(); }, this);
  // Stays in force when FitViewport returns early.
  if (GameplayCamera* camera = Camera()) camera->SetViewportCenter({0.5f, 0.5f});
  // The surface was laid out before it started: that size counts as its first change.
  FitViewport();
  Capture();
}

void GameplayView::OnRectTransformDimensionsChange() {
  FitViewport();
  Capture();
}

void GameplayView::FitViewport() {
  GameplayCamera* camera = Camera();
  engine::Camera* cam = camera ? camera->Camera() : nullptr;
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!cam || !rt) return;
  const engine::Rect screen = Common::Extensions::GetScreenSpaceRect(rt, rt->rect());
  const float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
  // A screen size of zero makes x infinite or NaN here, which the test below turns away.
  const engine::Rect viewport{screen.x / w, screen.y / h, screen.width / w, screen.height / h};
  // A surface of no size (hidden, or laid out in a zero-sized parent) has no picture to frame.
  if (!(viewport.width > 0 && viewport.height > 0) || !std::isfinite(viewport.x) ||
      !std::isfinite(viewport.y))
    return;
  cam->SetRect(viewport);
  // The taller the surface, the lower the centre: height 1 gives 0.236, height 0.7 gives 0.351.
  camera->SetViewportCenter({0.5f, 0.618034f - 0.381966f * viewport.height});
}

void GameplayView::OnDisable() { Forget(); }

void GameplayView::OnApplicationFocus(bool focused) {
  // The fingers' ups are never heard once the window has lost focus.
  if (!focused) Forget();
}

void GameplayView::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("camera", camera_)("rotationSpeed", rotationSpeed_)("verticalSensitivity", verticalSensitivity_)("onTap",
                                                                                                     onTap_);
}

}  // namespace Gameplay
