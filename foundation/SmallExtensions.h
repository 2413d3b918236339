// Small helpers on numbers, names, transforms, lists, vectors and web answers.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/io/Http.h"
#include "engine/util/Random.h"

namespace Common {

struct ExtensionsInt {
  // The remainder in [0, period) for a positive period, negative values included.
  static int Mod(int value, int period) { return ((value % period) + period) % period; }
};

struct ExtensionsObject {
  // Replaces a trailing "(...)" suffix of the name with "(postfix)"; an empty postfix only strips it.
  static void SetNamePostfix(engine::Object* object, const std::string& postfix);
  static std::string WithNamePostfix(const std::string& name, const std::string& postfix);
};

struct ExtensionsTransform {
  static int GetNestingDepth(const engine::Transform* node) {
    int depth = 0;
    for (auto* p = node ? node->parent() : nullptr; p; p = p->parent()) depth++;
    return depth;
  }
};

struct ExtensionsList {
  template <class T> static T* GetRandom(std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  template <class T> static void Shuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i)
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(engine::Random::Range(0, n))]);
  }
};

struct ExtensionsComponent {
  // The index-th T among the holder and its descendants, cloning the first one under its parent
  // until there are enough. The cache belongs to the caller and keeps the list between calls; an entry
  // whose object was destroyed is cloned anew in its place, so every other index still means what it did.
  template <class T>
  static T* GetChildOrClone(const engine::Component* holder, int index, std::vector<engine::Ref<T>>& cache) {
    auto alive = std::find_if(cache.begin(), cache.end(), [](const engine::Ref<T>& r) { return bool(r); });
    if (alive == cache.end()) {
      cache.clear();
      if (holder)
        for (T* t : holder->template GetComponentsInChildren<T>(true)) cache.emplace_back(t);
      if (cache.empty()) return nullptr;
      alive = cache.begin();
    }
    if (index < 0) return nullptr;
    T* first = alive->get();
    auto cloneOfFirst = [first] { return engine::Instantiate<T>(first, first->transform()->parent()); };
    if (index < static_cast<int>(cache.size())) {
      engine::Ref<T>& entry = cache[static_cast<size_t>(index)];
      if (!entry) {
        T* clone = cloneOfFirst();
        if (!clone) return nullptr;
        entry = engine::Ref<T>(clone);
      }
      return entry.get();
    }
    while (static_cast<int>(cache.size()) <= index) {
      T* clone = cloneOfFirst();
      if (!clone) return nullptr;
      cache.emplace_back(clone);
    }
    return cache.back().get();
  }
};

struct ExtensionsVector {
  static engine::Vector2 SubX(engine::Vector2 v, float x) { return {x, v.y}; }
  static engine::Vector3 SubY(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
  static engine::Vector3 SubZ(engine::Vector2 v, float z) { return {v.x, v.y, z}; }
  static engine::Color SubA(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
  static engine::Vector3 Div(engine::Vector3 v, engine::Vector3Int n) {
    return {v.x / static_cast<float>(n.x), v.y / static_cast<float>(n.y), v.z / static_cast<float>(n.z)};
  }
};

struct ExtensionsWeb {
  // The response's content type; empty, with an error logged, when the answer carries none.
  static std::string GetContentType(const engine::HttpResponse& response);
};

}  // namespace Common
