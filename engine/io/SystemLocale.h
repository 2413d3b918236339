// The device's language as the platform reports it, read on Linux from the locale variables in the order
// gettext gives them (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and named as the engine names languages
// ("German", "ChineseTraditional"). The game's number culture and its translations follow it unless a
// setting or the player's choice says otherwise.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SystemLocale {
 public:
  // Reads one environment variable; none when it is not set.
  using Lookup = std::function<std::optional<std::string>(const char* name)>;

  // The first variable that names a language decides: a LANGUAGE list by its first known entry, the others
  // by their value. "C" and "POSIX" (and nothing set at all) are the plain locale, English; a language the
  // engine has no name for is "Unknown", so the game's default translation serves.
  static std::string LanguageName(const Lookup& lookup);
  // One locale value such as "pt_BR.UTF-8" or "zh-Hant": the language's name, "English" for C and POSIX,
  // "Unknown" for a code the engine does not name, none for an empty text.
  static std::optional<std::string> NameOf(std::string_view locale);
};

}  // namespace engine
