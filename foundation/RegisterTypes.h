// Registers the foundation's engine-visible types, so files can name them.
#pragma once

namespace Common {
void RegisterFoundationTypes();
}
