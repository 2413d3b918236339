// Whether this build carries the developer cheats. A player's build leaves them out altogether: the Cheats
// body and its actions are neither compiled nor registered, so no scene file can reach them by name and the
// menu makes no Cheats tab. The build option MV_DEVELOPER_CHEATS decides, in this one file.
#pragma once

namespace UI::Menu::DeveloperCheats {

bool Built();
// The Cheats body's type and its actions, when the build carries them; otherwise nothing.
void Register();

}  // namespace UI::Menu::DeveloperCheats
