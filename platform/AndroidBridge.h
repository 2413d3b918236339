// Stand-in for the engine's bridge to Android classes, for the one static the kit reads: the system level
// ("SDK_INT" of "android.os.Build$VERSION"). A desktop has none, so it is unreadable unless the setting
// "AndroidSdkLevel" gives it.
#pragma once
#include <optional>
#include <string>

namespace Platform {

class AndroidBridge {
 public:
  // None when the class or field is unknown or unreadable here.
  static std::optional<int> GetStaticInt(const std::string& className, const std::string& field);
};

}  // namespace Platform
