#include "ui/RegisterTypes.h"

namespace UI {
void RegisterUITypes() {}
}  // namespace UI
