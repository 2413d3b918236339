// A part attached to a scene object. Behaviours (engine/Behaviour.h) add the lifecycle hooks.
#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  MV_OBJECT(Component, Object, "Engine.Component")
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  // Components share their object's name.
  void SetName(std::string name) override;

  bool awoken() const { return awoken_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  // Runs once, when the component first becomes part of an active object (engine internal for plain
  // components; behaviours expose it as Awake).
  virtual void OnAttachAwake() {}
  virtual void OnDetachDestroy() {}

 private:
  friend class GameObject;
  friend struct WorldAccess;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool destroyPending_ = false;
};

}  // namespace engine
