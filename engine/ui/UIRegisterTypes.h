// Registers the UI toolkit's types and the methods scene files may call on them.
#pragma once

namespace engine {
void RegisterUITypes();
}
