// Case and white-space helpers for UTF-8 texts. Translations are UTF-8 (Cyrillic, Greek, Latin with
// accents), so upper- and lower-casing work per code point, not per byte. The mapping covers the scripts
// of the game's languages; characters without a case, and bytes that are not valid UTF-8, pass unchanged.
#pragma once
#include <string>
#include <string_view>

namespace Common {

class TextCase {
 public:
  // Without spaces, tabs, line feeds and carriage returns at both ends.
  static std::string_view Trim(std::string_view text);
  static bool IsBlank(std::string_view text) { return Trim(text).empty(); }

  static std::string ToUpper(std::string_view text);
  static std::string ToLower(std::string_view text);
  // The first character upper-cased, the rest unchanged.
  static std::string FirstToUpper(std::string_view text);
  // Each word's first letter upper-cased and its other letters lower-cased; a word written wholly in
  // capitals stays as it is.
  static std::string ToTitleCase(std::string_view text);
  static bool StartsWithUpper(std::string_view text);
  // Characters (code points), not bytes.
  static size_t Length(std::string_view text);

  static char32_t Upper(char32_t c);
  static char32_t Lower(char32_t c);
  static bool IsUpper(char32_t c) { return Lower(c) != c; }
  static bool IsLetter(char32_t c);

  // One code point from the front of `text` (advancing it); an invalid byte comes back as itself.
  static char32_t Next(std::string_view& text, bool* valid = nullptr);
  static void Append(std::string& out, char32_t c);
};

}  // namespace Common
