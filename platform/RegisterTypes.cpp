/*
 * Makes the analytics clients' host known to the engine's type registry.
 */
#include "platform/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "platform/AnalyticsClient.h"

namespace Platform {
void RegisterPlatformTypes() { engine::RegisterType<AnalyticsClientsHost>(); }
}  // namespace Platform
