#include "gameplay/PropVisibility.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Gameplay {

bool PropVisibility::Visible(const engine::Transform* transform) {
  if (framesLeft_-- > 0) return visible_;
  framesLeft_ = kRecheckFrames - 1;
  return visible_ = OnScreen(transform);
}

bool PropVisibility::OnScreen(const engine::Transform* transform) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !transform) return true;
  const engine::Vector3 at = camera->WorldToViewportPoint(transform->position());
  // Far outside the picture or behind the camera; the margin covers the prop's own size and a camera
  // that moves between two checks.
  return at.z > 0 && at.x > -0.5f && at.x < 1.5f && at.y > -0.5f && at.y < 1.5f;
}

}  // namespace Gameplay
