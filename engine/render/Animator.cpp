#include "engine/render/Animator.h"

namespace engine {

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}
void Animator::SetTrigger(const std::string& name) {
  triggers_[name] = true;
  lastTrigger_ = name;
}

void Animator::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("speed", speed_)("bools", bools_)("ints", ints_)("floats", floats_);
}

}  // namespace engine
