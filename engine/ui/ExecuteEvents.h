// Sending one event to the handlers of an object: every enabled component of the object that implements
// the handler interface gets it, in component order. The components are collected by handle before the
// first call, so a handler that destroys its object, its siblings or adds components is safe.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H> static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Sendable(c.get())) return true;
    return false;
  }

  template <class H>
  static bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && Sendable(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& t : targets) {
      Component* c = t.get();
      if (!c || !Sendable(c)) continue;
      (dynamic_cast<H*>(c)->*fn)(e);
      any = true;
    }
    return any;
  }

  // The first object from `go` upward that can take the event.
  template <class H> static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
      if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

  // Sends to the first object up the hierarchy that handles it; returns that object.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    GameObject* target = GetEventHandler<H>(go);
    if (!target) return nullptr;
    Ref<GameObject> keep(target);
    Execute<H>(target, e, fn);
    return keep.get();
  }

 private:
  static bool Sendable(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return true;
  }
};

}  // namespace engine
