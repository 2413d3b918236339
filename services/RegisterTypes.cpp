#include "services/RegisterTypes.h"

namespace Services {
void RegisterServicesTypes() {}
}  // namespace Services
