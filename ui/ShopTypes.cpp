#include "engine/core/TypeInfo.h"
#include "ui/Menu/MenuBodyShop.h"
#include "ui/Menu/ShopButton.h"
#include "ui/RegisterTypes.h"

namespace UI {
void RegisterShopTypes() {
  engine::RegisterType<Menu::MenuBodyShop>();
  engine::RegisterType<Menu::ShopButton>();
}
}  // namespace UI
