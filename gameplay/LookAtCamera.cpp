#include "gameplay/LookAtCamera.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/GameplayCamera.h"

namespace Gameplay {

void LookAtCamera::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("isActive", isActive)("anchor", anchor)("eulerOffset", eulerOffset);
  v("axisX", axisX)("axisY", axisY)("axisZ", axisZ);
}

void LookAtCamera::LateUpdate() {
  // Looking for the camera must not make one in a scene that has none.
  if (!GameplayCamera::IsInstanced()) return;
  const GameplayCamera* gameplayCamera = GameplayCamera::Instance();
  const engine::Camera* cam = gameplayCamera ? gameplayCamera->Camera() : nullptr;
  engine::Transform* target = anchor.get();
  if (!cam || !target) return;

  // A long frame reaches the goal and stops there instead of swinging past it.
  const float step = engine::Mathf::Clamp01(engine::Time::deltaTime());
  activeRatio += step * ((isActive ? 1.f : 0.f) - activeRatio);

  const engine::Vector3 goal = cam->transform()->eulerAngles() + eulerOffset;
  engine::Vector3 e = target->eulerAngles();
  if (axisX) e.x = engine::Mathf::LerpAngle(e.x, goal.x, activeRatio);
  if (axisY) e.y = engine::Mathf::LerpAngle(e.y, goal.y, activeRatio);
  if (axisZ) e.z = engine::Mathf::LerpAngle(e.z, goal.z, activeRatio);
  target->SetRotation(engine::Quaternion::Euler(e));
}

}  // namespace Gameplay
