#include "engine/ui/BaseRaycaster.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::vector<Ref<BaseRaycaster>>& Enabled() {
  static std::vector<Ref<BaseRaycaster>> list;
  static const bool registered = [] {
    Engine::AddResetHook([] { Enabled().clear(); });
    return true;
  }();
  (void)registered;
  return list;
}
}  // namespace

void BaseRaycaster::OnEnable() {
  auto& list = Enabled();
  std::erase_if(list, [this](const Ref<BaseRaycaster>& r) { return !r || r.get() == this; });
  list.push_back(this);
}

void BaseRaycaster::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<BaseRaycaster>& r) { return !r || r.get() == this; });
}

std::vector<BaseRaycaster*> BaseRaycaster::allRaycasters() {
  std::vector<BaseRaycaster*> out;
  for (auto& r : Enabled())
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  return out;
}

}  // namespace engine
