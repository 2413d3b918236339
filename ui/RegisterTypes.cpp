#include "ui/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "ui/RectResizer.h"
#include "ui/RectResizerHandle.h"
#include "ui/RectResizerToggle.h"

namespace UI {
void RegisterUITypes() {
  engine::RegisterType<RectResizer>();
  engine::RegisterType<RectResizerHandle>();
  engine::RegisterType<RectResizerToggle>();
}
}  // namespace UI
