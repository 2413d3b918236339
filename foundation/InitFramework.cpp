/*
 * Keeps a process-wide record of which services have announced readiness, split between engine
 * objects, keyed by handle, and plain ones, keyed by address. SetInitialized writes the record and
 * then raises the indicator's event, while the IsInitialized overloads only read it.
 */
#include "foundation/InitFramework.h"

#include <set>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace Common {
namespace {
struct Ready {
  std::set<std::pair<uint32_t, uint32_t>> objects;  // engine objects by handle: an address may be reused
  std::set<const IInitIndicator*> plain;            // indicators that are not engine objects
  bool registered = false;
};
Ready& R() {
  static Ready r;
  if (!r.registered) {
    // Set before the hook is added and left set by the hook, so the hook is installed once however
    // many resets follow.
    r.registered = true;
    engine::Engine::AddResetHook([] {
      R().objects.clear();
      R().plain.clear();
    });
  }
  return r;
}
std::string FullName(const IInitIndicator* indicator) {
  if (auto* o = dynamic_cast<const engine::Object*>(indicator)) return o->GetType().fullName;
  return typeid(*indicator).name();
}
}  // namespace

void InitFramework::SetInitialized(IInitIndicator* indicator) {
  if (!indicator) return;
  bool added;
  if (auto* o = dynamic_cast<const engine::Object*>(indicator))
    added = R().objects.insert({o->handle().slot, o->handle().generation}).second;
  else
    added = R().plain.insert(indicator).second;
  if (added)
    engine::Log::Info(FullName(indicator) + " is initialized");
  else
    engine::Log::Warning(FullName(indicator) + " is initialized again");
  // Raised after the insert, so a listener asking IsInitialized already gets true. A repeated
  // announcement is only warned about and still runs the listeners.
  indicator->OnInitialized().Invoke();
}

bool InitFramework::IsInitialized(const IInitIndicator* indicator) {
  if (!indicator) return false;
  if (auto* o = dynamic_cast<const engine::Object*>(indicator)) return IsInitialized(o->handle());
  return R().plain.count(indicator) > 0;
}

bool InitFramework::IsInitialized(engine::ObjectHandle h) {
  return R().objects.count({h.slot, h.generation}) > 0;
}

}  // namespace Common
