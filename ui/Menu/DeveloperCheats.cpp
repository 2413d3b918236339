#include "ui/Menu/DeveloperCheats.h"

// Off unless the build asks for the cheats.
#ifndef MV_DEVELOPER_CHEATS
#define MV_DEVELOPER_CHEATS 0
#endif

#if MV_DEVELOPER_CHEATS
#include "ui/Menu/MenuBodyCheats.h"
#endif

namespace UI::Menu::DeveloperCheats {

bool Built() { return MV_DEVELOPER_CHEATS != 0; }

void Register() {
#if MV_DEVELOPER_CHEATS
  MenuBodyCheats::Register();
#endif
}

}  // namespace UI::Menu::DeveloperCheats
