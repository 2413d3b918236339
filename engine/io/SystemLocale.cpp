/*
 * Reduces a locale string to a language code and maps it to the engine's language name.
 * LanguageName reads the variables through the caller's lookup and passes each candidate to
 * NameOf, which looks in a fixed table. Only that table outlives a call.
 */
#include "engine/io/SystemLocale.h"

#include <cctype>
#include <map>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Keys are lower case, so callers lower the code first. Several codes may share a name, and "zh"
// is absent because NameOf needs the rest of the tag to choose a script.
const std::map<std::string, const char*>& Names() {
  static const std::map<std::string, const char*> names = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
      {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
      {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
      {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
      {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
      {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
      {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"}};
  return names;
}

}  // namespace

std::optional<std::string> SystemLocale::NameOf(std::string_view locale) {
  // "language[_TERRITORY][.codeset][@modifier]", or a tag such as "zh-Hant-TW".
  const size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  if (locale.empty()) return std::nullopt;
  if (locale == "C" || locale == "POSIX") return "English";
  const size_t sep = locale.find_first_of("_-");
  const std::string language = Lower(locale.substr(0, sep));
  const std::string rest = sep == std::string_view::npos ? "" : Lower(locale.substr(sep + 1));
  if (language == "zh") {
    // Taiwan, Hong Kong and Macau write the traditional characters; the mainland and Singapore do not.
    for (const char* traditional : {"hant", "tw", "hk", "mo"})
      if (rest.rfind(traditional, 0) == 0) return "ChineseTraditional";
    return "ChineseSimplified";
  }
  auto found = Names().find(language);
  return found == Names().end() ? "Unknown" : found->second;
}

std::string SystemLocale::LanguageName(const Lookup& lookup) {
  // Empty and unnamed entries are passed over, so "xx:de" gives German. A list with no known entry
  // falls through to the variables below.
  if (auto list = lookup("LANGUAGE"); list && !list->empty()) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      auto name = NameOf(rest.substr(0, colon));
      if (name && *name != "Unknown") return *name;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // Here "Unknown" ends the search: LC_ALL=xx hides LANG=de_DE. Only an empty value, or one like
  // ".UTF-8" with nothing before the dot, moves on.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto value = lookup(variable); value && !value->empty())
      if (auto name = NameOf(*value)) return *name;
  return "English";
}

}  // namespace engine
