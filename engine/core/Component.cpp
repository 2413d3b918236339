/*
 * Forwards transform lookup and renaming to the attached game object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

// Null while unattached.
Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
// Unattached, it falls back to the base class's naming.
void Component::SetName(std::string name) {
  if (gameObject_)
    gameObject_->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

}  // namespace engine
