// Registers this library's engine-visible types, so scene and asset files can name them.
#pragma once

namespace Data {
void RegisterDataTypes();
}
