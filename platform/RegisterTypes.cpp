#include "platform/RegisterTypes.h"

namespace Platform {
void RegisterPlatformTypes() {}
}  // namespace Platform
