// The enabled components of one type, in order of enabling (cameras, canvases, graphics, raycasters, event
// systems). Holds handles, so a component destroyed without being disabled simply drops out; emptied with
// every new world.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

template <class T> class EnabledList {
 public:
  static void Add(T* item) {
    Remove(item);
    List().push_back(Ref<T>(item));
  }
  static void Remove(T* item) {
    std::erase_if(List(), [item](const Ref<T>& r) { return !r || r.get() == item; });
  }
  // The live ones, in order of enabling; with `activeOnly` only those active and enabled right now.
  static std::vector<T*> Items(bool activeOnly = true) {
    std::vector<T*> out;
    Items(out, activeOnly);
    return out;
  }
  // The same into `out`, whose room is kept.
  static void Items(std::vector<T*>& out, bool activeOnly = true) {
    out.clear();
    for (const auto& r : List())
      if (T* t = r.get(); t && (!activeOnly || t->isActiveAndEnabled())) out.push_back(t);
  }

 private:
  static std::vector<Ref<T>>& List() {
    static std::vector<Ref<T>> list;
    static const bool registered = [] {
      Engine::AddResetHook([] { List().clear(); });
      return true;
    }();
    (void)registered;
    return list;
  }
};

}  // namespace engine
