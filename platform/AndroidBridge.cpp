/*
 * Answers a single question, the system level, from a setting; other names and unusable text give
 * none, so callers need one fallback.
 */
#include "platform/AndroidBridge.h"

#include <charconv>

#include "engine/io/Log.h"
#include "engine/io/Settings.h"

namespace Platform {

std::optional<int> AndroidBridge::GetStaticInt(const std::string& className, const std::string& field) {
  if (className != "android.os.Build$VERSION" || field != "SDK_INT") return std::nullopt;
  auto text = engine::Settings::Find("AndroidSdkLevel");
  if (!text) return std::nullopt;
  int level = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), level);
  // The whole text must be consumed: "33" gives 33, while "33a" stops early and "0" fails the
  // range test.
  if (ec != std::errc() || end != text->data() + text->size() || level <= 0) {
    engine::Log::Warning("AndroidBridge: AndroidSdkLevel \"" + *text +
                         "\" is not a positive number; ignored");
    return std::nullopt;
  }
  return level;
}

}  // namespace Platform
