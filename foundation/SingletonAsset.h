// The base of data and policy holders: `Instance` is the data asset at the type's asset path, loaded on
// first use and held for the life of the application.
#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "foundation/SingletonBehaviour.h"

namespace Common {

template <class T> class SingletonAsset : public engine::DataAsset {
 public:
  static T* Instance() {
    auto& held = Held();
    if (!held && !SingletonUtility::IsApplicationQuit) {
      held = engine::Resources::Load<T>(AssetPath());
      if (!held) engine::Log::Error(T::StaticType().shortName + " cannot be instanced.");
    }
    return held.get();
  }
  static bool IsInstanced() { return static_cast<bool>(Held()); }
  static std::string AssetPath() { return T::StaticType().AssetPath(); }

 private:
  static engine::Ref<T>& Held() {
    static engine::Ref<T> held;
    static bool registered = false;
    if (!registered) {
      registered = true;
      engine::Engine::AddResetHook([] { Held().reset(); });
    }
    return held;
  }
};

}  // namespace Common
