/*
 * Init hooks up two events: the building list fills buildables and restarts the routine, and the
 * camera's focus is stored for later. The routine compares camera height, snapped yaw, setting and
 * focused-element count with the values of the last walk, and on a difference hands the buildings
 * one per frame to Apply. Apply reads the focus at the moment it runs, so visibility follows from
 * buildables, focusedBuilding and the camera together.
 */
#include "gameplay/ObscureController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/io/PlayerPrefs.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayController.h"

namespace Gameplay {

bool ObscureController::LookThrough() { return engine::PlayerPrefs::GetInt(keyLookThrough, 0) != 0; }

void ObscureController::SetLookThrough(bool on) {
  // Stored before the event, so a listener that calls LookThrough() reads the new value.
  engine::PlayerPrefs::SetInt(keyLookThrough, on ? 1 : 0);
  OnLookThroughChanged.Invoke(on);
}

float ObscureController::SideOf(float yawDegrees) {
  // A yaw of 100 gives 145 / 90 = 1.61, rounded to 2, so 135; a yaw of 350 gives 4 and so 315.
  return engine::Mathf::Round((yawDegrees + 45) / 90) * 90 - 45;
}

void ObscureController::Init(GameplayController* gameplay, GameplayCamera* camera) {
  if (gameplay && gameplay_.get() != gameplay) {
    gameplay_ = gameplay;
    Common::ExtensionsEvent::AddListener(
        gameplay->OnBuildingsSetChanged, this,
        [this](const std::vector<Building*>& buildings) { OnBuildingsChanged(buildings); },
        gameplay->Buildings());
  }
  if (camera && camera_.get() != camera) {
    camera_ = camera;
    Common::ExtensionsEvent::AddListener(
        camera->OnBuildingFocused, this, [this](Building* building) { OnBuildingFocused(building); },
        camera->FocusedBuilding());
  }
}

void ObscureController::OnBuildingsChanged(const std::vector<Building*>& buildings) {
  // Destroyed buildings leave empty references, which go first; a building already listed keeps
  // the parts gathered when it arrived.
  std::erase_if(buildables, [](const auto& entry) { return !entry.first; });
  for (Building* b : buildings) {
    if (!b) continue;
    const bool known = std::any_of(buildables.begin(), buildables.end(),
                                   [b](const auto& entry) { return entry.first.get() == b; });
    if (known) continue;
    std::vector<engine::Ref<Buildable>> parts;
    for (Buildable* part : b->GetComponentsInChildren<Buildable>(true)) parts.emplace_back(part);
    buildables.emplace_back(engine::Ref<Building>(b), std::move(parts));
  }
  StopCoroutine(routine_);
  routine_ = StartCoroutine(LookThroughRoutine());
}

void ObscureController::OnBuildingFocused(Building* building) { focusedBuilding = building; }

engine::Routine ObscureController::LookThroughRoutine() {
  // Values no camera can have, so the first pass always runs.
  float height = -FLT_MAX, side = -FLT_MAX;
  bool lookThrough = !LookThrough();
  int focusedCount = INT_MIN;
  while (true) {
    const GameplayCamera* camera = camera_.get();
    const float nowHeight = camera ? camera->transform()->localPosition().y : 0.f;
    const float nowSide = SideOf(camera ? camera->transform()->localEulerAngles().y : 0.f);
    const bool nowLookThrough = LookThrough();
    const Building* focused = focusedBuilding.get();
    const int nowCount = focused ? static_cast<int>(focused->FocusedElements().size()) : 0;
    // Two sides are either equal or at least 90 apart, so turning within one quarter starts no
    // walk. The height is measured from the last walk, so a slow drift adds up until it reaches 1.
    if (std::fabs(nowHeight - height) < 1 && std::fabs(nowSide - side) < 1 && nowLookThrough == lookThrough &&
        nowCount == focusedCount) {
      co_await engine::NextFrame{};
      continue;
    }
    // Kept before the walk, so a change during its frames is found by the next comparison.
    height = nowHeight;
    side = nowSide;
    lookThrough = nowLookThrough;
    focusedCount = nowCount;

    // A copy: buildings that arrive during the walk restart the routine anyway.
    const auto walk = buildables;
    for (const auto& [building, parts] : walk) {
      if (Building* b = building.get()) Apply(b, parts, lookThrough, side);
      co_await engine::NextFrame{};
    }
    if (walk.empty()) co_await engine::NextFrame{};
  }
}

void ObscureController::Apply(Building* building, const std::vector<engine::Ref<Buildable>>& parts,
                              bool lookThrough, float side) {
  const std::vector<Data::Element*> focusedElements = building->FocusedElements();
  const Building* focused = focusedBuilding.get();
  const GameplayCamera* camera = camera_.get();
  const engine::Vector3 pivot = camera ? camera->transform()->position() : engine::Vector3{};
  for (const auto& ref : parts) {
    Buildable* part = ref.get();
    if (!part) continue;
    // Focused elements outrank look-through; parts of other elements in this building are hidden.
    if (!focusedElements.empty()) {
      part->SetVisible(std::find(focusedElements.begin(), focusedElements.end(), part->Element()) !=
                       focusedElements.end());
    } else if (!lookThrough) {
      part->SetVisible(true);
    } else if (building == focused) {
      if (part->Placement() == Buildable::PlacementType::Interior) {
        part->SetVisible(true);
        continue;
      }
      const engine::Vector3 c = part->GetBounds().center;
      const float dx = c.x - pivot.x, dz = c.z - pivot.z;
      const bool nearAxis = std::max(std::fabs(dx), std::fabs(dz)) < kAxisKeep;
      const float angle = std::atan2(dx, dz) * engine::Mathf::Rad2Deg;
      // Side 45 with a part at dx = dz = 8 gives angle 45, so it is drawn; at dx = dz = -8 the
      // angle is -135, 180 away, and it is hidden. At dx = 3, dz = -4 it stays for being near the
      // axis.
      part->SetVisible(nearAxis || std::fabs(engine::Mathf::DeltaAngle(side, angle)) < 90);
    } else if (focused) {
      // The comparison is strict: a building level with the focused one is hidden too.
      part->SetVisible(building->Bounds().center.y < focused->Bounds().center.y);
    }
  }
}

}  // namespace Gameplay
