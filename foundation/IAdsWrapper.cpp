/*
 * Finds the advert wrapper that callers should use, falling back to one that does nothing but show
 * a message. Get tries the registered wrapper, then the loader, then the fallback, so it never
 * returns null. Registration is reset through the engine's hook, while the loader sits outside
 * that state and survives.
 */
#include "foundation/IAdsWrapper.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include "foundation/MessageModal.h"

namespace Common {

namespace {
struct LocatorState {
  IAdsWrapper* wrapper = nullptr;
  engine::ObjectHandle owner;
  bool loading = false;
  NoAdsWrapper none;
};

LocatorState& State() {
  static LocatorState s;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      State().wrapper = nullptr;
      State().owner = {};
      State().loading = false;
    });
    return true;
  }();
  (void)registered;
  return s;
}

std::function<void()>& Loader() {
  static std::function<void()> loader;
  return loader;
}
}  // namespace

void NoAdsWrapper::ShowRewardedVideo(const std::string&, Action, Action) {
  ::UI::Modals::MessageModal::Show(messageAdsUnavailable);
}

IAdsWrapper* AdsWrapperLocator::Get() {
  LocatorState& s = State();
  // The raw pointer is used only while its owner lives, as the wrapper is not owned here.
  if (s.wrapper && engine::Object::IsAlive(s.owner)) return s.wrapper;
  s.wrapper = nullptr;
  if (Loader() && !s.loading) {
    s.loading = true;  // one try per world: a wrapper that cannot be made is not asked for again
    Loader()();
    // The loader returns nothing; its success shows only through Register having filled the state.
    if (s.wrapper && engine::Object::IsAlive(s.owner)) return s.wrapper;
  }
  return &s.none;
}

void AdsWrapperLocator::Register(IAdsWrapper* wrapper, const engine::Object* owner) {
  State().wrapper = wrapper;
  State().owner = owner ? owner->handle() : engine::ObjectHandle{};
}

void AdsWrapperLocator::Unregister(const IAdsWrapper* wrapper) {
  // A wrapper that was already replaced cannot remove its successor.
  if (State().wrapper == wrapper) {
    State().wrapper = nullptr;
    State().owner = {};
  }
}

void AdsWrapperLocator::SetLoader(std::function<void()> loader) { Loader() = std::move(loader); }

}  // namespace Common
