// A component with the engine's lifecycle hooks, an enabled flag, routines and keyed delayed calls.
#pragma once
#include <functional>
#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour : public Component {
  MV_OBJECT(Behaviour, Component, "Engine.Behaviour")
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Keyed delayed calls: a new call with the same key replaces the pending one.
  void Invoke(const std::string& key, double delaySeconds, std::function<void()> action,
              bool unscaled = false);
  void CancelInvoke(const std::string& key);
  void CancelInvoke();
  bool IsInvoking(const std::string& key) const;

  void Fields(FieldVisitor& v) override;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame hooks' own bodies mark the behaviour as not having that hook, so the frame's walks skip it
  // from then on without a call: an override must not call these (they do nothing anyway).
  virtual void Update() { noHooks_ |= kNoUpdate; }
  virtual void LateUpdate() { noHooks_ |= kNoLateUpdate; }
  virtual void FixedUpdate() { noHooks_ |= kNoFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend struct WorldAccess;
  void OnAttachAwake() final { Awake(); }
  void OnDetachDestroy() final { OnDestroy(); }
  bool enabled_ = true;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  static constexpr unsigned char kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
  unsigned char noHooks_ = 0;
  size_t behaviourIndex_ = SIZE_MAX;
};

// Scene-wide queries and object lifetime.
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

void Destroy(Object* obj);
void DestroyImmediate(Object* obj);
// Keeps a root object (the object is moved to the root first) across single scene loads.
void DontDestroyOnLoad(GameObject* go);
// Deep clone; references inside the cloned tree point into the clone, others stay as they were.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
template <class T> T* Instantiate(const T* original, Transform* parent = nullptr) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return engine::Instantiate(static_cast<const GameObject*>(original), parent);
  } else {
    if (!original) return nullptr;
    const GameObject* go = original->gameObject();
    GameObject* clone = engine::Instantiate(go, parent);
    if (!clone) return nullptr;
    // The component at the same position among the same type in the clone.
    auto src = go->GetComponents<T>();
    auto dst = clone->GetComponents<T>();
    for (size_t i = 0; i < src.size() && i < dst.size(); ++i)
      if (src[i] == original) return dst[i];
    return nullptr;
  }
}

namespace detail {
std::vector<GameObject*> AllSceneObjects(bool includeInactive);
}

template <class T> T* FindObjectOfType(bool includeInactive) {
  for (GameObject* go : detail::AllSceneObjects(includeInactive))
    if (auto* c = go->GetComponent<T>()) return c;
  return nullptr;
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : detail::AllSceneObjects(includeInactive))
    for (auto* c : go->GetComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine
