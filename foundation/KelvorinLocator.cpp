/*
 * Keeps one function-local state with the registered facade, its owner's handle and a built-in
 * dummy, and tests the handle on each lookup before giving the facade out. A reset hook empties
 * the registration and rearms the warning.
 */
#include "foundation/KelvorinLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "foundation/DummyPlugin.h"

namespace Kelvorin {

namespace {
struct LocatorState {
  IKelvorin* plugin = nullptr;
  engine::ObjectHandle owner;
  bool warned = false;
  DummyPlugin dummy;
};

LocatorState& State() {
  static LocatorState s;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      State().plugin = nullptr;
      State().owner = {};
      State().warned = false;
    });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

IKelvorin* KelvorinLocator::getPlugin() {
  LocatorState& s = State();
  if (s.plugin && engine::Object::IsAlive(s.owner)) return s.plugin;
  // A facade whose owner has died is forgotten here, so its stale pointer is not offered again.
  s.plugin = nullptr;
  if (!s.warned) {
    s.warned = true;
    engine::Log::Warning("Kelvorin SDK not configured properly at this scene. Create dummy.");
  }
  return &s.dummy;
}

void KelvorinLocator::Register(IKelvorin* plugin, const engine::Object* owner) {
  State().plugin = plugin;
  State().owner = owner ? owner->handle() : engine::ObjectHandle{};
}

void KelvorinLocator::Unregister(const IKelvorin* plugin) {
  // Compared first, so an old kit that unregisters late cannot remove its successor.
  if (State().plugin == plugin) {
    State().plugin = nullptr;
    State().owner = {};
  }
}

}  // namespace Kelvorin
