/*
 * Hit-tests registered scene objects for the UI event system. A target registers with the nearest
 * raycaster at or above it when enabled and leaves when disabled, so the list follows the enabled
 * state. Raycast asks each listed target for a hit and appends results in registration order, with
 * the depth as distance.
 */
#include "foundation/SimpleRaycaster.h"

#include <algorithm>

#include "engine/io/Log.h"

namespace Common {

void SimpleRaycaster::Add(SimpleRaycastTarget* target) {
  if (!target) return;
  for (auto& t : targets_)
    if (t.get() == target) return;
  targets_.emplace_back(target);
}

// Also drops entries whose target is gone, so dead references are cleared on the next removal.
void SimpleRaycaster::Remove(SimpleRaycastTarget* target) {
  std::erase_if(targets_, [&](const engine::Ref<SimpleRaycastTarget>& t) { return !t || t.get() == target; });
}

void SimpleRaycaster::Raycast(const engine::PointerEventData& e,
                              std::vector<engine::RaycastResult>& results) {
  // The main camera found here is kept and reused until the reference becomes empty; without a
  // camera no results are added.
  if (!raycastCamera_) raycastCamera_ = engine::Camera::main();
  engine::Camera* camera = raycastCamera_.get();
  if (!camera) return;
  // A target may disable itself (and leave the list) from a handler: walk a copy.
  std::vector<engine::Ref<SimpleRaycastTarget>> snapshot = targets_;
  for (auto& ref : snapshot) {
    SimpleRaycastTarget* t = ref.get();
    if (!t) continue;
    float depth = 0;
    if (!t->HitTest(e.position, *camera, depth)) continue;
    engine::RaycastResult r;
    r.gameObject = t->gameObject();
    r.module = this;
    r.distance = depth;
    r.screenPosition = e.position;
    results.push_back(r);
  }
}

void SimpleRaycaster::Fields(engine::FieldVisitor& v) {
  BaseRaycaster::Fields(v);
  v("orderPriority", orderPriority)("raycastCamera", raycastCamera_);
}

// The screen point is projected into the world at the target's own depth, so the test compares two
// points at equal distance along the view axis.
bool SimpleRaycastTarget::HitTest(engine::Vector2 screen, const engine::Camera& camera, float& depth) const {
  depth = 0;
  const engine::Transform* eye = camera.transform();
  if (engine::Renderer* r = renderer_.get()) {
    engine::Bounds b = r->bounds();
    float z = eye->InverseTransformPoint(b.center).z;
    engine::Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, z});
    // Each extent grows by half the radius: a radius of 1 adds 0.5 per axis.
    b.extents += engine::Vector3{radius, radius, radius} * 0.5f;
    if (!b.Contains(world)) return false;
    depth = z;
    return true;
  }
  engine::Vector3 position = transform()->position();
  float z = eye->InverseTransformPoint(position).z;
  engine::Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, z});
  // Compares squares to avoid a root. A point exactly one radius away misses, so a radius of 0
  // never hits.
  if ((world - position).SqrMagnitude() >= radius * radius) return false;
  depth = z;
  return true;
}

void SimpleRaycastTarget::OnEnable() {
  SimpleRaycaster* found = nullptr;
  // The climb starts at the target's own object, so a raycaster beside it wins over one on a
  // parent.
  for (engine::Transform* t = transform(); t && !found; t = t->parent())
    found = t->gameObject()->GetComponent<SimpleRaycaster>();
  if (!found) {
    engine::Log::Warning("There is no SimpleRaycaster on parent of " + gameObject()->name());
    SetEnabled(false);
    return;
  }
  controller_ = found;
  found->Add(this);
}

void SimpleRaycastTarget::OnDisable() {
  if (SimpleRaycaster* c = controller_.get()) c->Remove(this);
}

void SimpleRaycastTarget::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("radius", radius)("renderer", renderer_);
}

}  // namespace Common
