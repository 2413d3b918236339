// The completion show: placed on a building the player has just completed, an authored clip drives two
// values that steer the gameplay camera up the building and round it. It stays until the player owns a new
// building, then removes itself.
//
// The camera covers about 38 % of the height gap per frame. The frame time that share is taken over is
// never below the frame actually run, so a long frame cannot throw the camera past the target.
#pragma once
#include "data/Progress.h"
#include "engine/core/Math.h"
#include "engine/render/Animation.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class Building;

class BuildingFinalization : public Common::SingletonBehaviour<BuildingFinalization>,
                             public engine::AnimationReceiver,
                             public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(BuildingFinalization, engine::Behaviour, "Gameplay.BuildingFinalization")
 public:
  static constexpr float kCatchUp = 0.381966f;
  static constexpr float kDeadZone = 1.f / 4096;

  bool Destroyable() const override { return true; }

  // Takes the building's bounds and stands at their bottom centre.
  void Init(Building* building);

  float CameraAltitudeNormalized() const { return cameraAltitudeNormalized; }
  float CameraRotationSpeed() const { return cameraRotationSpeed; }
  const engine::Bounds& Bounds() const { return bounds; }
  // The camera height the show aims at now: bottom + height x cameraAltitudeNormalized (not clamped).
  float TargetAltitude() const;

  // The animated values were written: steer the camera.
  void OnDidApplyAnimationProperties() override;

  // "cameraAltitudeNormalized", "cameraRotationSpeed", "bounds".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  float cameraAltitudeNormalized = 0;
  float cameraRotationSpeed = 0;
  engine::Bounds bounds;
};

}  // namespace Gameplay
