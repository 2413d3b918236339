// What every entry point does before the first frame: register every library's types.
#pragma once

namespace App {
void RegisterAllTypes();
}
