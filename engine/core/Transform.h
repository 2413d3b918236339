// Position, rotation and scale of a scene object, with its parent and ordered children.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  MV_OBJECT(Transform, Component, "Engine.Transform")
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world pose by default, like the common engines.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* root() const;
  Transform* Find(const std::string& childName) const;  // direct child by name; "a/b" walks down
  bool IsChildOf(const Transform* other) const;
  // Moves with every change of some list's order by SetSiblingIndex. With the hierarchy's epoch (which
  // moves with every child added, removed, activated or deactivated) it tells whether any object's list of
  // children may differ from what was seen.
  static uint64_t siblingOrders() { return siblingOrders_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { Assign(localPosition_, p); }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { Assign(localRotation_, q); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { Assign(localScale_, s); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { Assign(localRotation_, Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  void Translate(Vector3 d) { SetPosition(position() + d); }

  // Changes whenever this transform's world pose (or rectangle) may have changed since it was last read:
  // its own local values, an ancestor's, or its place in the hierarchy. What is derived from the pose can
  // be kept while it stays the same.
  uint64_t worldVersion() const {
    Fresh();
    return version_;
  }

  void Fields(FieldVisitor& v) override;

 protected:
  // The world values below are kept once asked for, computed exactly as the walk up the parents would,
  // until a local change here or above marks this subtree stale. A stale transform has only stale
  // children, so marking stops where it finds one.
  enum Cached : unsigned char { kRotation = 1, kPosition = 2, kScale = 4, kRect = 8 };
  // This transform's local values or place changed: its world values and those below it are stale.
  void Moved() {
    stale_ = true;
    cached_ = 0;
    for (Transform* c : children_)
      if (!c->stale_) c->Moved();
  }
  // Writes a local value. The same value to the bit (screens and layouts set theirs every frame) keeps
  // the world values and the version: nothing derived from them has to be computed again.
  template <class T> void Assign(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    Moved();
  }
  // Makes this transform and its parents current; afterwards `cached_` tells what is kept.
  void Fresh() const {
    if (!stale_) return;
    if (parent_) parent_->Fresh();
    stale_ = false;
    version_ = ++versions_;
  }
  mutable unsigned char cached_ = 0;

 private:
  friend class GameObject;
  friend struct WorldAccess;
  void Detach();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  mutable bool stale_ = true;
  mutable uint64_t version_ = 0;
  static inline uint64_t versions_ = 0;
  static inline uint64_t siblingOrders_ = 0;
  mutable Quaternion rotation_;
  mutable Vector3 position_, lossyScale_;
};

}  // namespace engine
