// Background traffic of a building scene: cars with the points of their way (start, where they come into
// view, where they leave it, finish). At start it notes the game time and the length of the first car's
// way. MoveToPosition glides the first car to a place, one step a frame; nothing in the game starts it.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace Gameplay {

class CarController : public engine::Behaviour {
  MV_OBJECT(CarController, engine::Behaviour, "Gameplay.CarController")
 public:
  struct SliceCar {
    engine::Ref<engine::GameObject> CarGO;
    engine::Ref<engine::Transform> StartPoint;
    engine::Ref<engine::Transform> AppearPoint;
    engine::Ref<engine::Transform> DissappearPoint;
    engine::Ref<engine::Transform> FinishPoint;
    float SliceSpeed = 1;
    float MoveSpeed = 1;
    int CarLayerID = 0;

    void Fields(engine::FieldVisitor& v) {
      v("CarGO", CarGO)("StartPoint", StartPoint)("AppearPoint", AppearPoint);
      v("DissappearPoint", DissappearPoint)("FinishPoint", FinishPoint)("SliceSpeed", SliceSpeed);
      v("MoveSpeed", MoveSpeed)("CarLayerID", CarLayerID);
    }
  };

  std::vector<SliceCar> BackgroundCars;
  double startTime = 0;
  float PathLength = 0;

  // Moves the first car's object from where it is to `position` over `timeToMove` seconds (no time puts
  // it there at once). Callers pass a transform, but the first car is what moves.
  engine::Routine MoveToPosition(engine::Transform* transform, engine::Vector3 position, float timeToMove);

  // "BackgroundCars", "startTime", "PathLength".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  engine::Transform* FirstCar() const;
};

}  // namespace Gameplay
