// A scene object: name, active flag, transform, ordered components, scene. Owned by the engine; game code
// keeps Ref<GameObject>. Awake runs inside AddComponent for an active object; Start before its first
// Update; Destroy takes effect at the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
  MV_OBJECT(GameObject, Object, "Engine.GameObject")
 public:
  // A new object in the active scene (or, while no scene is loaded, the engine's first scene).
  static GameObject* Create(std::string name = "GameObject");
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene scene() const { return Scene(sceneHandle_); }
  bool activeSelf() const { return activeSelf_; }
  // Destroyed at the end of this frame, or going now with its scene: its OnDisable is its last call.
  bool destroyPending() const { return destroyPending_; }
  // Asked for every behaviour in every pass of a frame: the answer is kept until the hierarchy changes.
  bool activeInHierarchy() const {
    if (!activeSelf_ || sceneHandle_ == 0) return false;
    return activeEpoch_ == hierarchyEpoch_ ? activeInHierarchy_ : WalkActiveInHierarchy();
  }
  void SetActive(bool active);
  bool isTemplate() const { return sceneHandle_ == 0; }

  template <class T> T* AddComponent() {
    // A transform kind (a UI rectangle) replaces the object's transform instead of sitting beside it.
    if constexpr (std::is_base_of_v<Transform, T>) {
      if (auto* t = dynamic_cast<T*>(transform_)) return t;
      return static_cast<T*>(ReplaceTransform(std::make_unique<T>()));
    }
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);
  template <class T> T* GetComponent() const {
    return FindComponent<T>([](const T*) { return true; });
  }
  // The first component of type T for which `pred` holds, with no list built.
  template <class T, class P> T* FindComponent(P&& pred) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_ && pred(t)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    return out;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  void SetName(std::string name) override;

 private:
  friend struct WorldAccess;
  friend class Transform;
  GameObject();
  void Attach(std::unique_ptr<Component> c);
  // Swaps the transform for `t`, which takes over its pose, parent and children
  // (engine/core/GameObjectTransform.cpp).
  Transform* ReplaceTransform(std::unique_ptr<Transform> t);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    for (auto* child : transform_->children())
      child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int sceneHandle_ = 0;
  bool activeSelf_ = true;
  bool WalkActiveInHierarchy() const;
  static inline unsigned hierarchyEpoch_ = 1;  // WorldAccess::HierarchyEpoch
  // activeInHierarchy's answer past its own flag, valid while the hierarchy's epoch is unchanged.
  mutable unsigned activeEpoch_ = 0;
  mutable bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool dontDestroyOnLoad_ = false;
  size_t worldIndex_ = 0;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
  return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return gameObject_->GetComponentsInChildren<T>(inc);
}

}  // namespace engine
