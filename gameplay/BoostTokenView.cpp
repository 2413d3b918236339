/*
 * Drives a token through three motions, each run by the single `tween` member: an endless orbit
 * from Init, a one-second flight from Click and a quarter-second shrink from Hide. Each start
 * kills the motion before it, so two never write to the transform together. The orbit and the
 * flight share s_ as their progress, which is set to zero before either begins. The flight's end
 * consumes the vacant token and raises onFinish, but leaves the view standing until Hide is
 * called.
 */
#include "gameplay/BoostTokenView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "gameplay/DailyBoostToken.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {
namespace {

constexpr float kTau = 6.28318531f;

BoostTokenView::TargetFinder& Finder() {
  static BoostTokenView::TargetFinder finder;
  // The HUD that registered it goes with the world.
  static const bool registered = [] {
    // Registered once, on the first call, because the initializer of a local static runs a single
    // time.
    engine::Engine::AddResetHook([] { finder = nullptr; });
    return true;
  }();
  (void)registered;
  return finder;
}

engine::Camera* SceneCamera() {
  if (!GameplayCamera::IsInstanced()) return nullptr;
  return GameplayCamera::Instance()->Camera();
}

float CameraHeight() {
  return GameplayCamera::IsInstanced() ? GameplayCamera::Instance()->VerticalPosition() : 0;
}

}  // namespace

void BoostTokenView::SetTargetFinder(TargetFinder finder) { Finder() = std::move(finder); }

void BoostTokenView::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("orbitRadius", orbitRadius)("moveSpeed", moveSpeed)("verticalPhase", verticalPhase);
  v("verticalOffset", verticalOffset)("animationSpeedIdle", animationSpeedIdle);
  v("animationSpeedFinish", animationSpeedFinish)("animator", animator)("particles", particles);
}

void BoostTokenView::Init(Data::BoostType type) {
  boostType = type;
  const bool camera = GameplayCamera::IsInstanced() && SceneCamera();
  // Starts Size() below the camera's height, from where Orbit draws it up; with no camera it waits
  // far below.
  const float y = camera ? CameraHeight() - GameplayCamera::Instance()->Size() : -4096.f;
  transform()->SetPosition({0, y, 0});
  engine::Ref<BoostTokenView> self(this);
  s_ = 0;
  // One turn takes the circumference divided by the speed: radius 10 at speed 10 gives 62.8 / 10,
  // about 6.28 seconds. A speed of zero would divide by zero, so it gets one second.
  const float period = moveSpeed > 0 ? orbitRadius * kTau / moveSpeed : 1.f;
  tween.Kill();
  tween = engine::Tweens::To([self] { return self ? self->s_ : 0.f; },
                             [self](float s) {
                               if (self) self->Orbit(s);
                             },
                             1.f, period)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1)
              .SetLink([self] { return static_cast<bool>(self); });
}

// Follows a moving aim point instead of sitting on it, which smooths the rise from the start
// height and any camera movement. Linear progress matters here: s = 1 and s = 0 are the same
// angle, so the loop has no visible seam.
void BoostTokenView::Orbit(float s) {
  s_ = s;
  const float a = s * kTau;
  // At s = 0 the aim lies on +z, at s = 0.25 on +x. verticalPhase holds the bob's rate in radians
  // per second and its height, so {1, 0.5} swings half a unit each way.
  const engine::Vector3 aim(
      std::sin(a) * orbitRadius,
      CameraHeight() + verticalOffset + std::sin(engine::Time::time() * verticalPhase.x) * verticalPhase.y,
      std::cos(a) * orbitRadius);
  engine::Transform* t = transform();
  const engine::Vector3 p = t->position();
  t->SetRotation(engine::Quaternion::LookRotation(aim - p));
  // At 0.016 s a frame and speed 10 the token covers 16% of the gap. The cap at 1 keeps a long
  // frame from overshooting the aim.
  const float k = std::fmin(engine::Time::deltaTime() * moveSpeed, 1.f);
  t->SetPosition(p + (aim - p) * k);
  if (animator) animator->SetFloat("Speed", animationSpeedIdle);
}

void BoostTokenView::OnPointerClick(engine::PointerEventData&) { Click(); }

void BoostTokenView::Click() {
  if (flying_ || hiding_) return;
  flying_ = true;
  tween.Kill();
  engine::Ref<BoostTokenView> self(this);
  s_ = 0;
  tween = engine::Tweens::To([self] { return self ? self->s_ : 0.f; },
                             [self](float s) {
                               if (self) self->Fly(s);
                             },
                             1.f, 1.f)
              .SetEase(engine::Ease::InBack)
              .OnStart([self] {
                if (!self) return;
                // Taken when the flight starts, as Fly interpolates from this fixed point and not
                // from the moving position.
                self->cachedPosition = self->transform()->position();
                engine::RectTransform* target = Finder() ? Finder()(self->boostType) : nullptr;
                self->targetUI = engine::Ref<engine::RectTransform>(target);
              })
              .OnComplete([self] {
                if (self) self->Consume();
              })
              .SetLink([self] { return static_cast<bool>(self); });
  // Raised after the flight is set up, so listeners already see IsFlying() as true.
  onClick.Invoke();
}

void BoostTokenView::Fly(float s) {
  s_ = s;
  engine::Transform* t = transform();
  engine::Camera* camera = SceneCamera();
  engine::RectTransform* rect = targetUI.get();
  // Without a button or a camera the token stays where it was and is collected at the end.
  engine::Vector3 target = cachedPosition;
  // Worked out anew on each step, so the token still meets the button if the camera or the
  // interface moves.
  if (rect && camera) {
    const engine::Canvas* canvas = rect->GetComponentInParent<engine::Canvas>();
    const engine::Camera* uiCamera =
        canvas && canvas->renderMode() != engine::Canvas::RenderMode::ScreenSpaceOverlay
            ? canvas->worldCamera()
            : nullptr;
    const engine::Vector2 screen = engine::RectTransformUtility::ScreenRect(rect, uiCamera).center();
    const engine::Transform* eye = camera->transform();
    // Distance along the view direction, so the button's screen point is projected at the token's
    // own depth.
    const float depth = engine::Vector3::Dot(t->position() - eye->position(), eye->forward());
    target = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
  }
  // InBack takes s below zero at first: s = -0.1 puts the token a tenth of the way behind its
  // start, a short wind-up before it flies.
  t->SetPosition(cachedPosition + (target - cachedPosition) * s);
  const engine::Vector3 d = target - cachedPosition;
  // A direction close to zero gives no usable rotation; the limit on the squared length stands for
  // 1/64 of a unit.
  if (engine::Vector3::Dot(d, d) > 1.f / 4096)
    t->SetRotation(engine::Quaternion::Slerp(t->rotation(), engine::Quaternion::LookRotation(d),
                                             engine::Time::deltaTime()));
  if (animator) animator->SetFloat("Speed", animationSpeedFinish);
}

void BoostTokenView::Consume() {
  if (DailyBoostToken::IsInstanced()) DailyBoostToken::Instance()->ConsumeVacant(boostType, false);
  onFinish.Invoke();
}

void BoostTokenView::Hide() {
  if (hiding_) return;
  hiding_ = true;
  tween.Kill();
  engine::Ref<engine::Transform> t(transform());
  tween = engine::Tweens::To([t] { return t ? t->localScale() : engine::Vector3(); },
                             [t](engine::Vector3 v) {
                               if (t) t->SetLocalScale(v);
                             },
                             engine::Vector3(0, 0, 0), 0.25f)
              .SetLink([t] { return static_cast<bool>(t); });
  if (particles) {
    particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    // Passed to the coroutine as arguments, which are copied into its frame. Captures would live
    // in the temporary lambda and be gone by the first resume.
    engine::Ref<engine::ParticleSystem> p = particles;
    engine::Ref<engine::GameObject> go(gameObject());
    // Gone once the last particle has.
    StartCoroutine(
        [](engine::Ref<engine::ParticleSystem> p, engine::Ref<engine::GameObject> go) -> engine::Routine {
          while (p && p->IsAlive(true)) co_await engine::NextFrame{};
          if (go) engine::Destroy(go.get());
        }(p, go));
  } else {
    // With no particles to wait for, the object is destroyed without waiting for the shrink.
    engine::Destroy(gameObject());
  }
}

void BoostTokenView::OnDestroy() { tween.Kill(); }

}  // namespace Gameplay
