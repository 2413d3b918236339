/*
 * Keeps the process-wide table of methods a scene file may call, keyed by type and name. Call
 * searches from the target's own type up through its bases, so the most derived entry wins.
 */
#include "engine/ui/UIEvent.h"

#include "engine/io/Log.h"
#include "engine/util/Format.h"

namespace engine {
namespace {
// Registered once per process with the types; a new world keeps them.
std::map<std::pair<const TypeInfo*, std::string>, UICalls::Method>& Methods() {
  static std::map<std::pair<const TypeInfo*, std::string>, UICalls::Method> m;
  return m;
}
}  // namespace

void UICalls::Add(const TypeInfo& type, const std::string& name, Method fn) {
  // A second registration under the same type and name replaces the first.
  Methods()[{&type, name}] = std::move(fn);
}

bool UICalls::Call(Object* target, const std::string& method, const UICallArgument& argument) {
  if (!target) return false;
  for (const TypeInfo* t = &target->GetType(); t; t = t->base) {
    auto it = Methods().find({t, method});
    if (it != Methods().end()) {
      it->second(*target, argument);
      return true;
    }
  }
  Log::Warning(
      Format("{0} has no method {1} that a scene file may call", target->GetType().fullName, method));
  return false;
}

}  // namespace engine
