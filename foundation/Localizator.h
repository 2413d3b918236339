// Translation of the game's texts. Every visible text is a key into the translation table, the text
// resource "translations" (tab-separated, its first row naming the languages), read once on first use.
// The language is the device's unless the player forced one, which the preference
// "localizatorForceLanguage" keeps across runs. A key missing from the table shows as itself, so an
// untranslated text is visible as its key.
#pragma once
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "foundation/SystemLanguage.h"

namespace Common {

class Localizator {
 public:
  // One row of the table: the key and its texts, one per language column (a short row has fewer).
  struct Trans {
    std::string code;
    std::vector<std::string> val;
    std::string ToString() const;  // "key: text, text"
  };

  static constexpr const char* ForceLanguageKey = "localizatorForceLanguage";
  static constexpr const char* TableResource = "translations";

  // --- Translation ---
  // The key's text in the language (Unknown: the current one); the key itself when the table lacks it.
  static std::string s(const std::string& key, SystemLanguage language = SystemLanguage::Unknown);
  static std::string ToLocalized(const std::string& key) { return s(key); }
  static bool ContainsKey(const std::string& key);

  // --- Language ---
  // The forced language when one was chosen, else the device's.
  static SystemLanguage Language();
  // Forces the language for this and later runs and raises OnLanguageChanged, even for the same value.
  static void SetLanguage(SystemLanguage language);
  static void LocalizatorSetRussian() { SetLanguage(SystemLanguage::Russian); }
  static void LocalizatorSetEnglish() { SetLanguage(SystemLanguage::English); }
  static Event& OnLanguageChanged();

  // --- Table ---
  // The language of each column, in column order.
  static const std::vector<SystemLanguage>& Languages();
  static const std::vector<Trans>& Translations();
};

}  // namespace Common
