/*
 * Keeps one registration for the process, replaced by each Register call and emptied by the
 * engine's reset hook.
 */
#include "data/IIncomeSource.h"

#include "engine/core/Engine.h"

namespace Data {
namespace {

struct Registration {
  engine::ObjectHandle owner;
  IIncomeSource* source = nullptr;
};

Registration& Held() {
  static Registration held;
  // The static initializer adds the hook once, on first use.
  static const bool reset = [] {
    engine::Engine::AddResetHook([] { Held() = {}; });
    return true;
  }();
  (void)reset;
  return held;
}

}  // namespace

IIncomeSource* IIncomeSource::Current() {
  const Registration& r = Held();
  // The owner is checked first because `source` is a raw pointer that may dangle.
  return r.source && engine::Object::IsAlive(r.owner) ? r.source : nullptr;
}

void IIncomeSource::Register(const engine::Object* owner, IIncomeSource* source) {
  Held() = source && owner ? Registration{owner->handle(), source} : Registration{};
}

}  // namespace Data
