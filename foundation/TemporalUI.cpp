/*
 * Animates a hint's turn and scale with one coroutine, both for popping in and for shrinking away.
 * Start, Place and Dispose all end in SetAppearance, which first settles an animation still held
 * and then starts the next. The target fields hold the running animation's end pose, so that an
 * interrupted one can be settled.
 */
#include "foundation/TemporalUI.h"

#include "engine/time/Time.h"
#include "foundation/Ease.h"

namespace Common::UI {

void TemporalUI::Start() { SetAppearance(true); }

void TemporalUI::Dispose() {
  disposed_ = true;
  SetAppearance(false);
}

void TemporalUI::Place(std::optional<engine::Vector2> position, std::optional<engine::Vector2> anchor,
                       std::optional<float> angle) {
  // Without a RectTransform the position and the anchor are skipped, but the angle still applies.
  if (engine::RectTransform* rt = rectTransform()) {
    if (position) rt->SetAnchoredPosition(*position);
    if (anchor) {
      rt->SetAnchorMin(*anchor);
      rt->SetAnchorMax(*anchor);
    }
  }
  if (angle) transform()->SetLocalEulerAngles({0, 0, *angle});
  SetAppearance(true);
}

float TemporalUI::ShowSceleEase(float t) { return Ease::EaseOut(t); }

void TemporalUI::SetAppearance(bool show) {
  if (appearanceRoutine_) {
    // Stopped early (or by a deactivation): it lands where it was going.
    StopCoroutine(appearanceRoutine_);
    appearanceRoutine_ = {};
    // The next animation reads the current angles as its base, so stopping halfway through a turn
    // would leave a lasting tilt.
    transform()->SetLocalEulerAngles(appearanceTargetRotation_);
    transform()->SetLocalScale(appearanceTargetScale_);
  }
  if (!isActiveAndEnabled()) {
    if (show)
      transform()->SetLocalScale({1, 1, 1});
    else
      engine::Destroy(gameObject());
    return;
  }
  appearanceRoutine_ = StartCoroutine(Appearance(show));
}

engine::Routine TemporalUI::Appearance(bool show) {
  const engine::Vector3 fromAngles = transform()->localEulerAngles();
  engine::Vector3 initialAngles = fromAngles, targetAngles = fromAngles;
  engine::Vector3 initialScale, targetScale;
  float duration;
  if (show) {
    // From a resting angle of 0, showing turns from 15 to 0 and hiding turns from 0 to -15.
    initialAngles.z += animationAngle;
    initialScale = {0, 0, 0};
    targetScale = {1, 1, 1};
    duration = animationDurationShow;
  } else {
    targetAngles.z -= animationAngle;
    initialScale = {1, 1, 1};
    targetScale = {0, 0, 0};
    duration = animationDurationHide;
  }
  appearanceTargetRotation_ = targetAngles;
  appearanceTargetScale_ = targetScale;
  // Progress is a fraction of the duration: a frame of 0.05 s adds 0.1 when showing and 0.2 when
  // hiding. The loop never draws t = 1, so the exact pose is set after it.
  for (float t = 0; t < 1; t += engine::Time::deltaTime() / duration) {
    const float e = show ? Ease::BackOut(t, 4) : Ease::EaseIn(t);
    const float s = show ? ShowSceleEase(t) : Ease::EaseIn(t);
    transform()->SetLocalEulerAngles(initialAngles + (targetAngles - initialAngles) * e);
    transform()->SetLocalScale(initialScale + (targetScale - initialScale) * s);
    co_await engine::NextFrame{};
  }
  // Cleared so that a later SetAppearance doesn't take this finished run for one to settle.
  appearanceRoutine_ = {};
  transform()->SetLocalEulerAngles(targetAngles);
  transform()->SetLocalScale(targetScale);
  if (!show) engine::Destroy(gameObject());
}

}  // namespace Common::UI
