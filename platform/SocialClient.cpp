#include "platform/SocialClient.h"

#include "engine/core/Engine.h"

namespace Platform {

namespace {
bool& Initialized() {
  static bool initialized = false;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { Initialized() = false; });
    return true;
  }();
  (void)registered;
  return initialized;
}
}  // namespace

bool SocialClient::IsInitialized() { return Initialized(); }
void SocialClient::SetInitialized(bool initialized) { Initialized() = initialized; }

}  // namespace Platform
