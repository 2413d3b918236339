#include "engine/RegisterTypes.h"

#include "engine/Behaviour.h"
#include "engine/Resources.h"

namespace engine {
void RegisterEngineTypes() {
  RegisterType<Transform>();
  RegisterType<DataAsset>();
  RegisterType<TextAsset>();
}
}  // namespace engine
