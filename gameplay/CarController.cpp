/*
 * Measures the first car's way once in Start and, when MoveToPosition is run as a coroutine,
 * slides that car in a straight line at even speed.
 */
#include "gameplay/CarController.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace Gameplay {

void CarController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("BackgroundCars", BackgroundCars)("startTime", startTime)("PathLength", PathLength);
}

void CarController::Start() {
  // Replaces whatever values the fields were loaded with.
  startTime = engine::Time::time();
  PathLength = 0;
  // A scene without cars, or a first car without both ends, has no way to measure.
  if (BackgroundCars.empty()) return;
  const SliceCar& first = BackgroundCars.front();
  if (first.StartPoint && first.FinishPoint)
    PathLength = engine::Vector3::Distance(first.StartPoint->position(), first.FinishPoint->position());
}

engine::Transform* CarController::FirstCar() const {
  if (BackgroundCars.empty()) return nullptr;
  engine::GameObject* car = BackgroundCars.front().CarGO.get();
  return car ? car->transform() : nullptr;
}

engine::Routine CarController::MoveToPosition(engine::Transform* /*transform*/, engine::Vector3 position,
                                              float timeToMove) {
  engine::Transform* car = FirstCar();
  if (!car) co_return;
  const engine::Vector3 from = car->position();
  // Catches zero, negative and not-a-number times before the division below.
  if (!(timeToMove > 0)) {
    car->SetPosition(position);
    co_return;
  }
  float elapsed = 0;
  while (true) {
    elapsed += engine::Time::deltaTime();
    // After 0.5 of 2 seconds the car is a quarter of the way; clamping makes it end on the target
    // itself.
    const float t = engine::Mathf::Clamp01(elapsed / timeToMove);
    // Fetched again each frame, since the car may be gone after a wait.
    if (engine::Transform* now = FirstCar()) now->SetPosition(engine::Vector3::Lerp(from, position, t));
    if (t >= 1) co_return;
    co_await engine::NextFrame{};
  }
}

}  // namespace Gameplay
