#include "engine/core/Engine.h"
#include "foundation/SingletonBehaviour.h"

namespace Common {

bool SingletonUtility::IsApplicationQuit = false;

namespace {
// A fresh world is not quitting.
[[maybe_unused]] const bool kRegistered = [] {
  engine::Engine::AddResetHook([] { SingletonUtility::IsApplicationQuit = false; });
  return true;
}();
}  // namespace

}  // namespace Common
