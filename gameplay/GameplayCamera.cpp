/*
 * Turns a vertical speed and a turning speed into motion: LateUpdate adds them to the pivot's
 * height and angle, damps them, then hangs the camera off the moved pivot. LookAt changes speeds
 * alone, so its effect shows over the following frames. A new height also picks the focused
 * building, while a changed set of buildings rebuilds the limits that heights and sizes are
 * clamped to. Awake switches updates off, so Init has to run with a controller before the pivot
 * moves by itself.
 */
#include "gameplay/GameplayCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"

namespace Gameplay {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kFovFactor = 114.59156f;  // 2 x degrees per radian
constexpr float kMinDampTime = 1e-4f;     // below this a speed stops at once
constexpr float kSizeShare = 0.45f;
constexpr float kSizeStart = 0.9f;

}  // namespace

void GameplayCamera::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("camera", camera)("verticalRange", verticalRange)("maxVerticalSpeed", maxVerticalSpeed);
  v("verticalSpeed", verticalSpeed)("rotation", rotation)("sizeRange", sizeRange);
  v("rotationSpeed", rotationSpeed)("stationaryRotationSpeed", stationaryRotationSpeed);
  v("movementSpeedUpDampTime", movementSpeedUpDampTime)("movementSpeedDownDampTime",
                                                        movementSpeedDownDampTime);
  v("viewportCenter", viewportCenter)("followBuildingProgress", followBuildingProgress);
  // A negative limit would turn the clamp in SetVerticalSpeed inside out. The size checks are
  // negated so that NaN fails them too, and the pair then falls back to 1 and 10.
  if (v.IsReading()) {
    maxVerticalSpeed = std::fabs(maxVerticalSpeed);
    if (!(sizeRange.x > 0) || !(sizeRange.y >= sizeRange.x)) sizeRange = {1, 10};
  }
}

void GameplayCamera::Awake() {
  SingletonBehaviour::Awake();
  // Nothing moves before the start-up hands over the controller.
  SetEnabled(false);
  SetRotation(rotation);
}

void GameplayCamera::OnDisable() {
  SetVerticalSpeed(0);
  SetRotationSpeed(0);
}

void GameplayCamera::Init(GameplayController* controller) {
  if (!controller) {
    engine::Log::Error("[GameplayCamera] Init without a GameplayController; the camera stays still");
    return;
  }
  // The same controller passed again skips the subscription, so a set change is not handled twice.
  if (gameplay.get() != controller) {
    gameplay = controller;
    Common::ExtensionsEvent::AddListener(
        controller->OnBuildingsSetChanged, this,
        [this](const std::vector<Building*>& buildings) { OnBuildingsSetChanged(buildings); },
        controller->Buildings());
  }
  // Follows the subscription, whose immediate run sets the vertical range; done earlier, the
  // height would be clamped to the old range.
  if (Building* current = controller->CurrentBuilding()) SetVerticalPosition(current->Bounds().center.y);
  SetEnabled(true);
}

// --- Motion

float GameplayCamera::VerticalPosition() const { return transform()->localPosition().y; }

// A non-finite height is dropped and the pivot stays put. An inverted range collapses to its x
// value. The building is looked up by world height after the move, and the event fires even when
// clamping left the height as it was.
void GameplayCamera::SetVerticalPosition(float value) {
  if (!std::isfinite(value)) return;
  value = engine::Mathf::Clamp(value, verticalRange.x, std::max(verticalRange.x, verticalRange.y));
  engine::Vector3 p = transform()->localPosition();
  p.y = value;
  transform()->SetLocalPosition(p);
  if (GameplayController* g = gameplay.get()) SetFocusedBuilding(g->GetBuilding(transform()->position().y));
  OnVerticalPositionChanged.Invoke(value);
}

void GameplayCamera::SetVerticalSpeed(float value) {
  if (!std::isfinite(value)) value = 0;
  verticalSpeed = engine::Mathf::Clamp(value, -maxVerticalSpeed, maxVerticalSpeed);
}

// Wraps the angle: 190 becomes 370, leaves 10 and ends as -170. fmod keeps the sign of its input,
// so -190 gives -10 first and needs the extra 360 to end as 170.
void GameplayCamera::SetRotation(float value) {
  if (!std::isfinite(value)) return;
  rotation = std::fmod(value + 180.f, 360.f);
  if (rotation < 0) rotation += 360.f;
  rotation -= 180.f;
  transform()->SetLocalRotation(engine::Quaternion::Euler(0, rotation, 0));
}

void GameplayCamera::SetRotationSpeed(float value) {
  if (!std::isfinite(value)) value = 0;
  rotationSpeed = engine::Mathf::Clamp(value, -RotationSpeedMax, RotationSpeedMax);
  // Drops the velocity SmoothDamp built up for the former speed, which would otherwise pull at the
  // new one.
  rotationSpeedDampSpeed = 0;
}

// --- Zoom

float GameplayCamera::FocusDistance() const {
  const engine::Camera* cam = camera.get();
  return cam ? (cam->nearClipPlane() + cam->farClipPlane()) / 2 : 0.f;
}

float GameplayCamera::Size() const {
  const engine::Camera* cam = camera.get();
  return cam ? cam->orthographicSize() : sizeRange.x;
}

void GameplayCamera::SetSize(float value) {
  engine::Camera* cam = camera.get();
  if (!cam || !std::isfinite(value)) return;
  value = engine::Mathf::Clamp(value, sizeRange.x, std::max(sizeRange.x, sizeRange.y));
  cam->SetOrthographicSize(value);
  // atan gives half the opening angle, hence the doubled factor: size 10 at distance 10 is 45
  // degrees, doubled to 90 before the division by the aspect.
  const float distance = FocusDistance();
  if (distance > 0) cam->SetFieldOfView(std::atan(value / distance) * kFovFactor / cam->aspect());
}

// --- Focus

void GameplayCamera::SetFocusedBuilding(Building* building) {
  // Moving vertically leads here frame after frame; the test limits the event to real changes.
  if (focusedBuilding.get() == building) return;
  focusedBuilding = building;
  OnBuildingFocused.Invoke(building);
}

// Old listeners go before new ones are attached, so repeated calls leave one per building.
void GameplayCamera::SetFollowBuildingProgress(bool on) {
  followBuildingProgress = on;
  for (auto& [building, id] : focusListeners_)
    if (Building* b = building.get()) b->OnFocus.RemoveListener(id);
  focusListeners_.clear();
  if (!on) return;
  for (const auto& ref : buildings_)
    if (Building* b = ref.get()) {
      const Common::ListenerId id =
          b->OnFocus.AddListener(this, [this](Buildable::PlacementType placement, engine::Vector3 position) {
            OnElementFocus(placement, position);
          });
      focusListeners_.emplace_back(ref, id);
    }
}

void GameplayCamera::OnElementFocus(Buildable::PlacementType /*placement*/, engine::Vector3 position) {
  LookAt(position, 1, true);
}

float GameplayCamera::DampTime() const { return std::max(kMinDampTime, movementSpeedDownDampTime); }

float GameplayCamera::Pitch() const {
  const engine::Camera* cam = camera.get();
  return cam ? cam->transform()->eulerAngles().x * engine::Mathf::Deg2Rad : 0.f;
}

void GameplayCamera::LookAt(engine::Vector3 position, float force, bool useDepthCorrection) {
  const engine::Vector3 pivot = transform()->position();
  const float dx = pivot.x - position.x, dz = pivot.z - position.z;
  const float h = std::sqrt(dx * dx + dz * dz);
  const float time = DampTime();
  // Near the axis a small offset swings the bearing widely, so within 5 units the turn is left
  // alone. DeltaAngle takes the short way: 170 to -170 is 20 degrees, a speed of 40 at force 1 and
  // time 0.5.
  if (h > 5) {
    const float facing = std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
    SetRotationSpeed(engine::Mathf::DeltaAngle(rotation, facing) * force / time);
  }
  const float rise = pivot.y - position.y;
  // The correction adds h * sin(pitch) to the target height. With h 10, pitch 30 degrees, rise 6,
  // force 1 and time 2 the speed is (5 - 6) / 2 = -0.5, against -3 without it.
  if (useDepthCorrection) {
    const engine::Camera* cam = camera.get();
    const float pitch = cam ? cam->transform()->localEulerAngles().x * engine::Mathf::Deg2Rad : 0.f;
    SetVerticalSpeed((h * std::sin(pitch) - rise) * force / time);
  } else {
    SetVerticalSpeed(-rise * force / time);
  }
}

// --- The tower changed

void GameplayCamera::OnBuildingsSetChanged(const std::vector<Building*>& buildings) {
  buildings_.assign(buildings.begin(), buildings.end());

  // A unit box with a corner at the origin keeps every value finite before any building is there.
  engine::Bounds all({0.5f, 0.5f, 0.5f}, {1, 1, 1});
  const Building* lowest = nullptr;
  const Building* highest = nullptr;
  for (const Building* b : buildings) {
    if (!b) continue;
    all.Encapsulate(b->Bounds());
    if (!lowest || b->Bounds().center.y < lowest->Bounds().center.y) lowest = b;
    if (!highest || b->Bounds().center.y > highest->Bounds().center.y) highest = b;
  }
  const engine::Bounds bottom = lowest ? lowest->Bounds() : engine::Bounds();
  topBuildingBounds = highest ? highest->Bounds() : engine::Bounds();

  engine::Vector3 p = transform()->position();
  transform()->SetPosition({all.center.x, p.y, all.center.z});

  // A lowest building 10 high standing at 0 and a top one 20 high ending at 30 give a range of
  // about -3.82 to 37.64.
  verticalRange = {all.min().y - kRangeMargin * bottom.size().y,
                   all.max().y + kRangeMargin * topBuildingBounds.size().y};

  // Of the heights, just the top building's enters m. The far plane is set before SetSize below,
  // which needs the resulting focus distance for the field of view.
  const float m = engine::Vector3(all.size().x, topBuildingBounds.size().y, all.size().z).Magnitude();
  if (engine::Camera* cam = camera.get()) {
    cam->SetFarClipPlane(m * kPi + cam->nearClipPlane());
    engine::RenderSettings::SetFogStartDistance(cam->farClipPlane() / 2);
    engine::RenderSettings::SetFogEndDistance(cam->farClipPlane());
  }
  // Keeps the proportion of the old limits: 1 to 10 with m = 100 becomes 4.5 to 45, and the view
  // starts at 4.5 + 40.5 * 0.9 = 40.95.
  const float ratio = sizeRange.y > 0 && sizeRange.x > 0 ? sizeRange.x / sizeRange.y : 0.1f;
  sizeRange = {kSizeShare * m * ratio, kSizeShare * m};
  SetSize(sizeRange.x + (sizeRange.y - sizeRange.x) * kSizeStart);

  SetFollowBuildingProgress(followBuildingProgress);
}

// --- Each frame, after every update

void GameplayCamera::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  SetRotation(rotation + rotationSpeed * dt);
  // A remaining drift of 0.1 or less is ignored, which also ends the stream of position events.
  if (std::fabs(verticalSpeed) > 0.1f) SetVerticalPosition(VerticalPosition() + verticalSpeed * dt);

  // The turn settles at the stationary speed in its present direction; a faster turn slows with
  // the down time, a slower one picks up with the up time.
  const float stationary = std::fabs(stationaryRotationSpeed);
  const float smoothing =
      std::fabs(rotationSpeed) > stationary ? movementSpeedDownDampTime : movementSpeedUpDampTime;
  rotationSpeed = engine::Mathf::SmoothDamp(rotationSpeed, engine::Mathf::Sign(rotationSpeed) * stationary,
                                            rotationSpeedDampSpeed, smoothing, dt);

  // A frame longer than the decay's time constant stops the speed; it never turns it round.
  verticalSpeed *= std::max(0.f, 1 - kPi * dt / DampTime());

  PlaceCamera();
  // Clamps the size again and derives the field of view from the current aspect.
  SetSize(Size());
}

// At distance 10 and pitch 30 degrees the camera sits 5 above and 8.66 behind the pivot. The shift
// then brings the pivot to viewportCenter on screen; for (0.5, 0.5) it is zero. It is measured in
// world space, so the inverse rotation takes it into the pivot's frame before it is added.
void GameplayCamera::PlaceCamera() {
  engine::Camera* cam = camera.get();
  if (!cam) return;
  const float d = FocusDistance();
  const float p = Pitch();
  engine::Vector3 local(0, d * std::sin(p), -d * std::cos(p));
  engine::Transform* ct = cam->transform();
  const engine::Vector3 atCenter =
      cam->ViewportToWorldPoint({viewportCenter.x, viewportCenter.y, d}) - ct->forward() * d;
  const engine::Vector3 shift = ct->position() - atCenter;
  local += transform()->rotation().Inverse() * shift;
  if (ct->parent() == transform())
    ct->SetLocalPosition(local);
  else
    ct->SetPosition(transform()->TransformPoint(local));
}

}  // namespace Gameplay
