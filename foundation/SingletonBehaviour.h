// The base of every scene service: `Instance` finds the service in the loaded scenes or makes it (from
// the template at its asset path, else on an empty object), a second copy destroys itself, and unless
// `Destroyable` the instance survives scene loads. Overrides of Awake, OnDestroy and OnApplicationQuit
// call this base first.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "foundation/Event.h"

namespace Common {

class SingletonUtility {
 public:
  // Set by the quit hook of any scene service; never set back while the application runs.
  static bool IsApplicationQuit;
};

template <class T> class SingletonBehaviour : public engine::Behaviour {
 public:
  static T* Instance();
  static bool IsInstanced() { return static_cast<bool>(Statics().instance); }
  static std::string AssetPath() { return T::StaticType().AssetPath(); }
  static EventConcrete<T*>& OnInstanceChanged() { return Statics().onInstanceChanged; }

  virtual bool Destroyable() const { return false; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override { SingletonUtility::IsApplicationQuit = true; }

 private:
  struct StaticState {
    engine::Ref<T> instance;
    EventOf<SingletonBehaviour, T*> onInstanceChanged;
    bool resetRegistered = false;
  };
  static StaticState& Statics() {
    static StaticState s;
    if (!s.resetRegistered) {
      s.resetRegistered = true;
      engine::Engine::AddResetHook([] {
        Statics().instance.reset();
        Statics().onInstanceChanged.RemoveAllListeners();
      });
    }
    return s;
  }
  static void Store(T* value) {
    if (Statics().instance.get() == value) return;
    Statics().instance = value;
    Statics().onInstanceChanged.Invoke(value);
  }
  static const std::string& ShortName() { return T::StaticType().shortName; }
};

template <class T> T* SingletonBehaviour<T>::Instance() {
  if (T* held = Statics().instance.get()) return held;
  Store(engine::FindObjectOfType<T>());
  if (SingletonUtility::IsApplicationQuit) return Statics().instance.get();
  if (!Statics().instance) {
    if (auto* tpl = engine::Resources::Load<engine::GameObject>(AssetPath())) {
      engine::GameObject* clone = engine::Instantiate(tpl);
      Store(clone ? clone->GetComponent<T>() : nullptr);
      engine::Log::Info(ShortName() + " instanced from resource.");
    }
  }
  if (!Statics().instance) {
    engine::GameObject* go = engine::GameObject::Create(ShortName());
    Store(go->AddComponent<T>());
    engine::Log::Info(ShortName() + " instanced from scratch.");
  }
  if (T* held = Statics().instance.get())
    held->gameObject()->SetName(ShortName());
  else
    engine::Log::Error(ShortName() + " cannot be instanced.");
  return Statics().instance.get();
}

template <class T> void SingletonBehaviour<T>::Awake() {
  T* self = static_cast<T*>(this);
  if (Statics().instance.get() == self) return;
  if (Statics().instance) {
    engine::Log::Warning(ShortName() + " instance duplication.");
    engine::Destroy(gameObject());
    return;
  }
  Store(self);
  if (!Destroyable()) {
    transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
  }
}

template <class T> void SingletonBehaviour<T>::OnDestroy() {
  if (Statics().instance.get() == static_cast<T*>(this)) Store(nullptr);
}

}  // namespace Common
