// The readiness handshake between services: a service that others wait for implements IInitIndicator
// and calls InitFramework::SetInitialized(this) when ready; a class that waits declares
// IDependOnInit<T> for each T and calls InitFramework::AfterInit<T>(this, callback).
#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"
#include "foundation/Event.h"
#include "foundation/SingletonAsset.h"
#include "foundation/SingletonBehaviour.h"

namespace Common {

class InitFramework;

// Readiness is announced by the framework on behalf of the indicator.
using InitializedEvent = EventOf<InitFramework>;

class IInitIndicator {
 public:
  virtual ~IInitIndicator() = default;
  virtual InitializedEvent& OnInitialized() = 0;
};

// Marker: the declaring class waits for T.
template <class T> class IDependOnInit {};

class InitFramework {
 public:
  static void SetInitialized(IInitIndicator* indicator);
  static bool IsInitialized(const IInitIndicator* indicator);
  // Readiness stays after the object is gone; its handle still answers.
  static bool IsInitialized(engine::ObjectHandle handle);

  // Asset form: the callback runs now if T is ready, else at each of T's later announcements.
  template <class T, class Self> static void AfterInit(Self* self, std::function<void()> callback) {
    static_assert(std::is_base_of_v<IDependOnInit<T>, Self>, "declare IDependOnInit<T> to wait for T");
    static_assert(std::is_base_of_v<SingletonAsset<T>, T>, "the asset form waits for an asset singleton");
    T* instance = T::Instance();
    if (!instance) return;
    if (IsInitialized(instance)) {
      callback();
      return;
    }
    instance->OnInitialized().AddListener(OwnerOf(self), std::move(callback));
  }
  template <class T, class Self> static void AfterInit(Self* self, std::function<void(T*)> callback) {
    AfterInit<T>(self, std::function<void()>([callback = std::move(callback)] { callback(T::Instance()); }));
  }

  // Scene form: when no instance exists yet, the callback is attached to the next instance stored
  // (the first only when onlyOneInstance) and runs at that instance's next announcement.
  template <class T, class Self>
  static void AfterInit(Self* self, std::function<void()> callback, bool onlyOneInstance) {
    static_assert(std::is_base_of_v<IDependOnInit<T>, Self>, "declare IDependOnInit<T> to wait for T");
    static_assert(std::is_base_of_v<SingletonBehaviour<T>, T>, "the scene form waits for a scene singleton");
    const engine::Object* owner = OwnerOf(self);
    if (T::IsInstanced()) {
      T* instance = T::Instance();
      if (IsInitialized(instance))
        callback();
      else
        instance->OnInitialized().AddListener(owner, std::move(callback));
      return;
    }
    auto watcher = std::make_shared<ListenerId>(0);
    *watcher = T::OnInstanceChanged().AddListener(
        owner, [watcher, owner, onlyOneInstance, callback = std::move(callback)](T* instance) {
          if (!instance) return;
          if (onlyOneInstance) T::OnInstanceChanged().RemoveListener(*watcher);
          instance->OnInitialized().AddListener(owner, callback);
        });
  }
  template <class T, class Self>
  static void AfterInit(Self* self, std::function<void(T*)> callback, bool onlyOneInstance) {
    AfterInit<T>(self, std::function<void()>([callback = std::move(callback)] { callback(T::Instance()); }),
                 onlyOneInstance);
  }

 private:
  template <class Self> static const engine::Object* OwnerOf(Self* self) {
    if constexpr (std::is_base_of_v<engine::Object, Self>)
      return self;
    else
      return nullptr;
  }
};

}  // namespace Common
