/*
 * Moves the object from a recorded start to start plus `force` and chains the runs of a looped
 * jump. Enabling records the start and plays; a finished run goes to `Rest`, which ends there or
 * schedules the next `Play`. One `tween` field holds either the move or the pause, so killing it
 * stops the cycle in both phases.
 */
#include "gameplay/Jump.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Gameplay {

void Jump::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("force", force)("curve", curve)("repeatDelay", repeatDelay)("initialPosition", initialPosition);
}

float Jump::Duration() const { return curve.length() == 0 ? 0.f : curve.keys().back().time; }

engine::Vector3 Jump::Position() const {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    const engine::Vector2 a = rect->anchoredPosition();
    return {a.x, a.y, 0};
  }
  return transform()->position();
}

void Jump::SetPosition(engine::Vector3 p) {
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform()))
    rect->SetAnchoredPosition({p.x, p.y});
  else
    transform()->SetPosition(p);
}

void Jump::OnEnable() {
  initialPosition = Position();
  hasInitialPosition = true;
  Play();
}

void Jump::Play() {
  tween.Kill();
  const engine::Vector3 start = initialPosition;
  const engine::Vector3 end = start + force;
  const float duration = Duration();
  // Written as a negation so that a duration that is not a number also lands here.
  if (!(duration > 0)) {
    // Nothing to play: straight to the end, and the next jump (if any) after its pause.
    SetPosition(end);
    Rest();
    return;
  }
  const engine::ObjectHandle self = handle();
  // The value runs from 0 to 1 and the curve is the ease: with a 2 s curve, t = 0.25 reads it at
  // 0.5 s.
  tween =
      engine::Tweens::To([] { return 0.f; },
                         [this, start](float along) { SetPosition(start + force * along); }, 1.f, duration)
          .SetEase([this, duration](float t) { return curve.Evaluate(t * duration); })
          .SetLink([self] { return engine::Object::IsAlive(self); })
          .OnComplete([this] { Rest(); });
}

void Jump::Rest() {
  if (!IsLooped()) return;
  const engine::ObjectHandle self = handle();
  tween = engine::Tweens::DelayedCall(
      repeatDelay.GetRandom(),
      [this, self] {
        // The object may be gone or disabled after the pause; the handle is tested first because
        // `this` may no longer be used once it is destroyed.
        if (engine::Object::IsAlive(self) && isActiveAndEnabled()) Play();
      },
      true);
}

void Jump::OnDisable() {
  tween.Kill();
  tween = {};
  if (hasInitialPosition) SetPosition(initialPosition);
}

}  // namespace Gameplay
