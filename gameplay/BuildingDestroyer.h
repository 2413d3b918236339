// An authored effect on a building's root: the parts not yet built burst away from a point with simple
// physics (velocity, gravity, a spin about their centre, shrinking away at the end of their lives) and are
// then put back as they were. It records its parts once, when created, and removes itself after one
// destruction. A part without a usable spin axis (its centre on the line through the point) only flies.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Gameplay {

class Buildable;

class BuildingDestroyer : public engine::Behaviour {
  MV_OBJECT(BuildingDestroyer, engine::Behaviour, "Gameplay.BuildingDestroyer")
 public:
  static constexpr float lifetimeMean = 1.25f;
  static constexpr float lifetimeDeviation = 1.0f;
  static constexpr float angularVelocityMax = 3600;
  static engine::Vector3 gravity;

  // One part's flight and the pose it goes back to.
  struct PartPhysics {
    engine::Vector3 initialPosition;
    engine::Quaternion initialRotation;
    engine::Vector3 initialScale{1, 1, 1};
    engine::Vector3 velocity;
    engine::Vector4 angularAxisVelocity;  // x, y, z the axis; w degrees per second
    float lifetime = 0;
  };

  // Scatters every recorded part from `position` with `force`; onFinish runs once all are back.
  void Destruct(engine::Vector3 position, float force, std::function<void()> onFinish);

  int RecordedCount() const { return static_cast<int>(destructables.size()); }
  const PartPhysics* Physics(const Buildable* part) const;

 protected:
  void Awake() override;

 private:
  engine::Routine DestructionRoutine(std::function<void()> onFinish);
  void Restore();

  std::vector<std::pair<engine::Ref<Buildable>, PartPhysics>> destructables;
  bool running_ = false;
};

}  // namespace Gameplay
