#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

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
  for (auto& c : components_)
    if (c.get() == old) {
      c = std::move(t);  // the old transform goes here
      break;
    }
  transform_ = fresh;
  return fresh;
}

}  // namespace engine
