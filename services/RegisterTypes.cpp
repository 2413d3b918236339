#include "services/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "services/KelvorinIDSettings.h"

namespace Services {
void RegisterServicesTypes() { engine::RegisterType<Kelvorin::KelvorinIDSettings>(); }
}  // namespace Services
