/*
 * Turns two animated values into camera speeds. Init fixes the bounds, each animation write then
 * calls OnDidApplyAnimationProperties, and that compares TargetAltitude with the camera's present
 * height and sets speeds, never positions.
 */
#include "gameplay/BuildingFinalization.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {
namespace {

bool IsFinite(const engine::Bounds& b) {
  const engine::Vector3 c = b.center, e = b.extents;
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) &&
         std::isfinite(e.y) && std::isfinite(e.z);
}

}  // namespace

void BuildingFinalization::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("cameraAltitudeNormalized", cameraAltitudeNormalized)("cameraRotationSpeed", cameraRotationSpeed);
  v("bounds", bounds);
}

void BuildingFinalization::Awake() {
  SingletonBehaviour::Awake();
  // The listener can only be added once the progress exists, hence the wait.
  Common::InitFramework::AfterInit<Data::Progress>(
      this, std::function<void()>([this] {
        if (Data::Progress* progress = Data::Progress::Instance())
          progress->OnNewBuildingOwned.AddListener(
              this, [this](const std::string&) { engine::Destroy(gameObject()); });
      }));
}

void BuildingFinalization::Init(Building* building) {
  // Bounds that are not finite would spoil both the position and every later target height.
  if (!building || !IsFinite(building->Bounds())) {
    engine::Log::Warning("[BuildingFinalization] no building bounds to show; the show stays where it is");
    return;
  }
  bounds = building->Bounds();
  transform()->SetPosition({bounds.center.x, bounds.min().y, bounds.center.z});
}

// From bottom 10 to top 30, a value of 0.25 gives 15 and 1.5 gives 40.
float BuildingFinalization::TargetAltitude() const {
  const float bottom = bounds.min().y, top = bounds.max().y;
  return bottom + (top - bottom) * cameraAltitudeNormalized;
}

void BuildingFinalization::OnDidApplyAnimationProperties() {
  // Looking for the camera must not make one in a scene that has none.
  if (!GameplayCamera::IsInstanced()) return;
  GameplayCamera* camera = GameplayCamera::Instance();
  if (!camera) return;
  const float target = TargetAltitude();
  if (std::isfinite(target)) {
    const float gap = target - camera->VerticalPosition();
    if (std::fabs(gap) > kDeadZone) {
      // The small floor prevents a division by zero when no time has passed.
      const float frame = std::max({engine::Time::smoothDeltaTime(), engine::Time::deltaTime(), 1e-4f});
      // A gap of 2 at 0.02 seconds per frame asks for about 38 units per second, or 0.76 in that
      // frame.
      camera->SetVerticalSpeed(gap * kCatchUp / frame);
    }
  }
  // A value near zero sends nothing, so it does not stop a rotation already set.
  if (std::isfinite(cameraRotationSpeed) && std::fabs(cameraRotationSpeed) > kDeadZone)
    camera->SetRotationSpeed(cameraRotationSpeed);
}

}  // namespace Gameplay
