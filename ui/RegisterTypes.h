// Registers this library's engine-visible types, so scene and asset files can name them.
#pragma once

namespace UI {
void RegisterUITypes();
// The shop tab, the special offers and the shop dialog (ShopTypes.cpp).
void RegisterShopTypes();
}
