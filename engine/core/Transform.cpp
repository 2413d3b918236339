/*
 * Computes world poses from local ones and keeps the parent and child links. Only local values are
 * stored as truth; position, rotation and scale in the world are worked out through the parents
 * when asked for and cached until Moved marks the subtree stale. Setters turn a world value into a
 * local one and store it through Assign. SetParent ties both halves together: it relinks the
 * object, restores its world pose and then wakes or sleeps it.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

void Transform::Fields(FieldVisitor& v) {
  v("position", localPosition_)("rotation", localRotation_)("scale", localScale_);
  // The visitor writes straight into the fields, past Assign, so the cached world values must be
  // dropped by hand.
  if (!v.IsWriting()) Moved();
}

// Scales, rotates, then shifts, and repeats that in each parent. Unrotated at (10,0,0) with scale
// 2, the point (1,0,0) becomes (12,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 r = localRotation_.Inverse() * (inParent - localPosition_);
  // An axis scaled to 0 has no inverse; it yields 0 instead of infinity.
  auto inv = [](float s) { return s != 0 ? 1.f / s : 0.f; };
  return Vector3::Scale(r, {inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)});
}

Vector3 Transform::position() const {
  // Must come before the cache is filled: Moved skips children still marked stale, so a value
  // cached in that state would survive a later move of the parent.
  Fresh();
  if (!(cached_ & kPosition)) {
    position_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    cached_ |= kPosition;
  }
  return position_;
}
void Transform::SetPosition(Vector3 p) {
  Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::rotation() const {
  Fresh();
  if (!(cached_ & kRotation)) {
    rotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    cached_ |= kRotation;
  }
  return rotation_;
}
void Transform::SetRotation(Quaternion q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  Assign(localRotation_, parent_ ? parent_->rotation().Inverse() * q : q);
}
Vector3 Transform::lossyScale() const {
  Fresh();
  if (!(cached_ & kScale)) {
    // Multiplies axis by axis and ignores rotation, so it is inexact for a rotated child of an
    // unevenly scaled parent.
    lossyScale_ = parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
    cached_ |= kScale;
  }
  return lossyScale_;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child, which also lets SetParent refuse to parent it to itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  auto slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_)
    if (c->gameObject()->name() == head)
      return slash == std::string::npos ? c : c->Find(path.substr(slash + 1));
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (auto* s = WorldAccess::FindScene(gameObject()->scene().handle())) {
      auto it = std::find(s->roots.begin(), s->roots.end(), gameObject());
      return it == s->roots.end() ? 0 : static_cast<int>(it - s->roots.begin());
    }
    return 0;
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    ++siblingOrders_;
    // The item leaves before the index is clamped, so the index counts among the others: moving A
    // to 1 in A, B, C gives B, A, C, and a huge index lands at the end.
    list.erase(it);
    size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (auto* s = WorldAccess::FindScene(gameObject()->scene().handle()))
    move(s->roots, gameObject());
}

// Leaves the object in no list at all, so SetParent must add it to a parent or to the roots
// afterwards.
void Transform::Detach() {
  WorldAccess::HierarchyChanged();
  Moved();
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else {
    WorldAccess::RemoveRoot(gameObject());
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("Cannot parent " + gameObject()->name() + " under its own child " +
               newParent->gameObject()->name());
    return;
  }
  GameObject* go = gameObject();
  bool wasActive = go->activeInHierarchy();
  // The world pose has to be read while the old parent is still linked.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  Detach();
  WorldAccess::HierarchyChanged();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(this);
    WorldAccess::SetScene(go, newParent->gameObject()->scene().handle());
  } else {
    // An object that becomes a root stays in the scene it was in.
    WorldAccess::AddRoot(go);
  }
  Moved();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    // A world scale of 6 under a parent of 2 needs a local 3; under a parent scale of 0 the world
    // value is used as it is.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    // The scale was written without Assign, so it has to be marked here.
    Moved();
  }
  // Compared only once the pose is final, so code run by waking or sleeping sees the new place.
  bool nowActive = go->activeInHierarchy();
  if (!wasActive && nowActive) WorldAccess::Activate(go);
  if (wasActive && !nowActive) WorldAccess::Deactivate(go);
}

}  // namespace engine
