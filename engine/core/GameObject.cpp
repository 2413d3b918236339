#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
  // Components go in reverse order of addition; the transform, first added, goes last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  return WorldAccess::NewObject(std::move(name), WorldAccess::ActiveScene(), nullptr);
}

void GameObject::SetName(std::string name) {
  Object::SetName(std::move(name));
  WorldAccess::HierarchyChanged();  // paths name objects
}

bool GameObject::WalkActiveInHierarchy() const {
  // The walk up the parents to the root's scene, kept until the hierarchy or a scene changes.
  const unsigned epoch = WorldAccess::HierarchyEpoch();
  const GameObject* top = this;
  bool active = true;
  for (Transform* p = transform_->parent(); p && active; p = p->parent()) {
    top = p->gameObject();
    active = top->activeSelf_ && top->sceneHandle_ != 0;
  }
  if (active) {
    SceneData* s = WorldAccess::FindScene(top->sceneHandle_);
    active = s && s->loaded;
  }
  activeInHierarchy_ = active;
  activeEpoch_ = epoch;
  return active;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  WorldAccess::HierarchyChanged();
  bool now = activeInHierarchy();
  if (!was && now) WorldAccess::Activate(this);
  if (was && !now) WorldAccess::Deactivate(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  WorldAccess::AttachComponent(this, std::move(c), true);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.factory || !type.Is(Component::StaticType())) {
    Log::Error("Cannot add component of type " + type.fullName);
    return nullptr;
  }
  std::unique_ptr<Object> o = type.factory();
  Component* c = static_cast<Component*>(o.release());
  Attach(std::unique_ptr<Component>(c));
  return c;
}

// Handles to the old transform read as null afterwards, as when a UI rectangle replaces a transform in the
// common engines; the object, its components and its children keep theirs.
Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  Transform* fresh = t.get();
  fresh->gameObject_ = this;
  fresh->awoken_ = true;
  fresh->parent_ = old->parent_;
  fresh->children_ = old->children_;
  fresh->localPosition_ = old->localPosition_;
  fresh->localRotation_ = old->localRotation_;
  fresh->localScale_ = old->localScale_;
  if (old->parent_) std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old, fresh);
  for (Transform* child : fresh->children_) child->parent_ = fresh;
  fresh->Moved();  // the children's kept world values were their old parent's
  WorldAccess::HierarchyChanged();
  for (auto& c : components_)
    if (c.get() == old) {
      c = std::move(t);  // the old transform goes here
      break;
    }
  transform_ = fresh;
  return fresh;
}

}  // namespace engine
