/*
 * Steers an offer's height every frame towards a point derived from the camera and the focused
 * building. Show sets the starting place and the `showing` flag; Update does the moving, and once
 * the flag is off it also destroys the object.
 */
#include "gameplay/BoostView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "gameplay/BoostsController.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {
namespace {

// The focused building's bounds, or none.
const engine::Bounds* FocusedBounds() {
  if (!GameplayCamera::IsInstanced()) return nullptr;
  Building* b = GameplayCamera::Instance()->FocusedBuilding();
  // Points into the building itself, so callers use it at once and do not store it.
  return b ? &b->Bounds() : nullptr;
}

}  // namespace

void BoostView::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("moveTime", moveTime)("animator", animator);
}

void BoostView::Show(bool show) {
  showing = show;
  if (animator) animator->SetBool("Show", show);
  if (!show) return;
  // Below the focused building, so that it rises into view.
  float y = -100;
  // A building centred at 20 with a half height of 10 gives 20 - 16.18 = 3.82, under its foot at
  // 10. Without a building or camera, -100 stands.
  if (const engine::Bounds* b = FocusedBounds(); b && GameplayCamera::Instance()->Camera())
    y = b->center.y - 1.618034f * b->extents.y;
  transform()->SetPosition({0, y, 0});
  transform()->SetRotation(engine::Quaternion::Euler(0, engine::Random::Range(0.f, 360.f), 0));
}

void BoostView::Update() {
  if (!GameplayCamera::IsInstanced() || !GameplayCamera::Instance()->Camera()) {
    // Nothing to sink out of sight of: an ended offer goes at once instead of lingering.
    if (!showing) engine::Destroy(gameObject());
    return;
  }
  const engine::Bounds* focused = FocusedBounds();
  const float half = focused ? focused->extents.y : 0.5f;
  // With the camera at 30 and a half height of 10 the target is 33.82; an ended offer heads for
  // 43.82.
  float target = GameplayCamera::Instance()->VerticalPosition() + 0.381966f * half;
  if (!showing) target += half;
  engine::Vector3 p = transform()->position();
  p.y = engine::Mathf::SmoothDamp(p.y, target, yVelocity, moveTime, engine::Time::deltaTime());
  transform()->SetPosition(p);
  // Damping only creeps up on its target, so coming within one unit counts as arrived.
  if (!showing && std::fabs(target - p.y) <= 1) engine::Destroy(gameObject());
}

void BoostView::OnPointerClick(engine::PointerEventData&) { Click(); }

void BoostView::Click() {
  // An offer on its way out ignores taps.
  if (showing && boost) BoostsController::Interact(boost.get(), Common::Pledge::None);
}

}  // namespace Gameplay
