#include "ui/RegisterTypes.h"

#include "engine/core/TypeInfo.h"
#include "ui/Menu/BuyMultiplierButton.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuTab.h"
#include "ui/RectResizer.h"
#include "ui/RectResizerHandle.h"
#include "ui/RectResizerToggle.h"

namespace UI {
void RegisterUITypes() {
  engine::RegisterType<RectResizer>();
  engine::RegisterType<RectResizerHandle>();
  engine::RegisterType<RectResizerToggle>();
  engine::RegisterType<Menu::Menu>();
  engine::RegisterType<Menu::MenuBody>();
  engine::RegisterType<Menu::MenuTab>();
  engine::RegisterType<Menu::BuyMultiplierButton>();
}
}  // namespace UI
