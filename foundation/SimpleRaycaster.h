// 3D click targets without physics: a `SimpleRaycaster` answers the UI event system with the registered
// targets under the pointer, and a `SimpleRaycastTarget` on a scene object is hit inside its renderer's
// box (grown by its radius) or, without a renderer, within its radius of its position, both measured at
// the target's own depth in front of the camera.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/BaseRaycaster.h"

namespace Common {

class SimpleRaycastTarget;

class SimpleRaycaster : public engine::BaseRaycaster {
  MV_OBJECT(SimpleRaycaster, engine::BaseRaycaster, "Common.SimpleRaycaster")
 public:
  int orderPriority = 0;

  void Add(SimpleRaycastTarget* target);
  void Remove(SimpleRaycastTarget* target);
  const std::vector<engine::Ref<SimpleRaycastTarget>>& targets() const { return targets_; }
  // The camera set in the editor, else the main camera found at the first hit test.
  engine::Camera* raycastCamera() const { return raycastCamera_.get(); }
  void SetRaycastCamera(engine::Camera* c) { raycastCamera_ = c; }

  void Raycast(const engine::PointerEventData& e, std::vector<engine::RaycastResult>& results) override;
  int priority() const override { return orderPriority; }
  engine::Camera* eventCamera() const override { return raycastCamera_.get(); }

  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Camera> raycastCamera_;
  std::vector<engine::Ref<SimpleRaycastTarget>> targets_;
};

class SimpleRaycastTarget : public engine::Behaviour {
  MV_OBJECT(SimpleRaycastTarget, engine::Behaviour, "Common.SimpleRaycastTarget")
 public:
  float radius = 1;
  engine::Renderer* renderer() const { return renderer_.get(); }
  void SetRenderer(engine::Renderer* r) { renderer_ = r; }
  SimpleRaycaster* controller() const { return controller_.get(); }

  // Whether the screen point hits, and at what depth in front of the camera (0 without a hit).
  bool HitTest(engine::Vector2 screenPoint, const engine::Camera& camera, float& depth) const;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Renderer> renderer_;
  engine::Ref<SimpleRaycaster> controller_;
};

}  // namespace Common
