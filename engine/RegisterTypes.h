// Registers the engine's own engine-visible types, so files can name them.
#pragma once

namespace engine {
void RegisterEngineTypes();
}
