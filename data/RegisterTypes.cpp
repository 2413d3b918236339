#include "data/RegisterTypes.h"

namespace Data {
void RegisterDataTypes() {}
}  // namespace Data
