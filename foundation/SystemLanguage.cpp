/*
 * Turns language ids into names and names into ids through one constant table indexed by the
 * enum's value. Name indexes that table directly, while Parse trims its text and searches the
 * table from the front, ignoring ASCII case. Device feeds the name the platform reports through
 * Parse, so a language is recognised there only under a name from the table. Nothing here changes
 * after start, so the calls need no order.
 */
#include "foundation/SystemLanguage.h"

#include "engine/io/Application.h"
#include "foundation/TextCase.h"

namespace Common {
namespace {

// The order must follow the enum, since entry i is the name of value i: Russian is 30 and stands
// at index 30. An entry added or moved here needs the same change in the enum and in Count. A list
// shorter than Count would still compile and leave null pointers at its end, which neither Name
// nor Parse checks for.
constexpr std::array<const char*, SystemLanguages::Count> kNames = {"Afrikaans",
                                                                    "Arabic",
                                                                    "Basque",
                                                                    "Belarusian",
                                                                    "Bulgarian",
                                                                    "Catalan",
                                                                    "Chinese",
                                                                    "Czech",
                                                                    "Danish",
                                                                    "Dutch",
                                                                    "English",
                                                                    "Estonian",
                                                                    "Faroese",
                                                                    "Finnish",
                                                                    "French",
                                                                    "German",
                                                                    "Greek",
                                                                    "Hebrew",
                                                                    "Hungarian",
                                                                    "Icelandic",
                                                                    "Indonesian",
                                                                    "Italian",
                                                                    "Japanese",
                                                                    "Korean",
                                                                    "Latvian",
                                                                    "Lithuanian",
                                                                    "Norwegian",
                                                                    "Polish",
                                                                    "Portuguese",
                                                                    "Romanian",
                                                                    "Russian",
                                                                    "SerboCroatian",
                                                                    "Slovak",
                                                                    "Slovenian",
                                                                    "Spanish",
                                                                    "Swedish",
                                                                    "Thai",
                                                                    "Turkish",
                                                                    "Ukrainian",
                                                                    "Vietnamese",
                                                                    "ChineseSimplified",
                                                                    "ChineseTraditional",
                                                                    "Unknown"};

// Folds only A to Z, so the result doesn't depend on the process locale; any other byte has to
// match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Equal lengths let one index serve both texts, and they keep "Chinese" from matching
  // "ChineseSimplified".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string SystemLanguages::Name(SystemLanguage language) {
  // Kept signed so that a negative value cast to the enum fails the range test instead of becoming
  // a huge index: -1 gives "-1" and 43 gives "43". Parse doesn't read such numbers back.
  auto i = static_cast<int32_t>(language);
  return i >= 0 && i < Count ? kNames[static_cast<size_t>(i)] : std::to_string(i);
}

std::optional<SystemLanguage> SystemLanguages::Parse(std::string_view name) {
  // A view into the caller's text, so nothing is copied: " russian " is compared as "russian" and
  // found at index 30.
  std::string_view trimmed = TextCase::Trim(name);
  for (int i = 0; i < Count; ++i)
    if (EqualsIgnoringAsciiCase(trimmed, kNames[static_cast<size_t>(i)]))
      return static_cast<SystemLanguage>(i);
  // Empty text ends here too. The word "Unknown" is itself in the table, so a caller can tell it
  // from text that names no language.
  return std::nullopt;
}

// Here the two cases merge: a name the table lacks and a reported "Unknown" both give Unknown.
SystemLanguage SystemLanguages::Device() {
  return Parse(engine::Application::info().systemLanguage).value_or(SystemLanguage::Unknown);
}

}  // namespace Common
