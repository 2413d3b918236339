/*
 * Loads the translation table lazily into one shared state and answers lookups from it. Loaded
 * parses the text on the first query, Parse fills parallel column and row lists plus a key index,
 * and s combines a row with a language column. Changing the language touches only the preference
 * and the event, since the table holds all languages at once.
 */
#include "foundation/Localizator.h"

#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/TextCase.h"

namespace Common {
namespace {

struct Table {
  bool read = false;
  std::vector<Localizator::Trans> translations;
  std::vector<SystemLanguage> languages;
  std::unordered_map<std::string, size_t> rowOf;  // key → first row with it
  size_t englishColumn = 0;
  EventOf<Localizator> onLanguageChanged;
};

// The reset hook also drops the language listeners and marks the table unread, so the next query
// parses it afresh.
Table& State() {
  static Table table;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] {
      Table& t = State();
      t.read = false;
      t.translations.clear();
      t.languages.clear();
      t.rowOf.clear();
      t.englishColumn = 0;
      t.onLanguageChanged.RemoveAllListeners();
    });
  }
  return table;
}

// Keeps empty parts, so cells stay under their columns: "a,,b" split at commas gives "a", "" and
// "b". Empty text still gives one part, which is why Parse may read rows[0]. The views point into
// the given text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

std::string WithoutQuotes(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (char c : cell)
    if (c != '"') out += c;
  return out;
}

std::string CellText(std::string_view cell) {
  // Trimming comes before the quotes go, so spaces inside quotes survive as part of the text.
  std::string text = WithoutQuotes(TextCase::Trim(cell));
  // Each four-character tag shrinks to one line break, and the search resumes just after it: in
  // "a<br>b" the tag at 1 is replaced and the next search starts at 2.
  for (size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>", at + 1))
    text.replace(at, 4, "\n");
  return text;
}

// Column 0 holds the keys, so header cell c becomes languages[c - 1] and row cell c becomes val[c
// - 1]; the two must keep the same shift.
void Parse(Table& t, std::string_view text) {
  auto rows = Split(text, '\n');
  auto header = Split(TextCase::Trim(rows[0]), '\t');
  if (header.size() < 2) return;
  for (size_t c = 1; c < header.size(); ++c) {
    auto language = SystemLanguages::Parse(header[c]);
    // An unrecognised name still takes a slot, or the later columns would shift. In the first
    // language column it counts as English.
    t.languages.push_back(language.value_or(c == 1 ? SystemLanguage::English : SystemLanguage::Unknown));
  }
  // Without an English column the first column is the fallback.
  for (size_t c = 0; c < t.languages.size(); ++c)
    if (t.languages[c] == SystemLanguage::English) {
      t.englishColumn = c;
      break;
    }
  for (size_t r = 1; r < rows.size(); ++r) {
    auto cells = Split(TextCase::Trim(rows[r]), '\t');
    // Rows without a text cell are skipped, so a stored row has at least one text and s may call
    // val.front().
    if (cells.size() < 2 || cells[0].empty()) continue;
    Localizator::Trans row;
    row.code = WithoutQuotes(TextCase::Trim(cells[0]));
    // A key made only of quotes passes the earlier test and becomes empty here.
    if (row.code.empty()) continue;
    for (size_t c = 1; c < cells.size(); ++c) row.val.push_back(CellText(cells[c]));
    // The size before push_back is the new row's index. For a duplicate key emplace keeps the
    // first row; the later one is still listed in Translations.
    t.rowOf.emplace(row.code, t.translations.size());
    t.translations.push_back(std::move(row));
  }
}

Table& Loaded() {
  Table& t = State();
  if (!t.read) {
    // Set before loading, so an absent resource is not looked up again on each call; the table
    // then stays empty and keys show as themselves.
    t.read = true;
    if (auto* asset = engine::Resources::Load<engine::TextAsset>(Localizator::TableResource))
      Parse(t, asset->text());
  }
  return t;
}

}  // namespace

std::string Localizator::Trans::ToString() const {
  std::string joined;
  for (size_t i = 0; i < val.size(); ++i) joined += (i ? ", " : "") + val[i];
  return engine::Format("{0}: {1}", code, joined);
}

std::string Localizator::s(const std::string& key, SystemLanguage language) {
  if (language == SystemLanguage::Unknown) language = Language();
  Table& t = Loaded();
  auto found = t.rowOf.find(key);
  if (found == t.rowOf.end()) return key;
  const Trans& row = t.translations[found->second];
  size_t column = 0;
  while (column < t.languages.size() && t.languages[column] != language) ++column;
  // The table has no column for this language, so the first text is used, without a warning.
  if (column == t.languages.size()) return row.val.front();
  if (column < row.val.size()) return row.val[column];
  // The column exists but the row ends before it. With columns English and Russian, a row holding
  // only "Play" has one text, so Russian, column 1, logs this and gets "Play".
  engine::Log::Warning("Localizator: could not find translation for \"" + key +
                       "\" key. Applied english (default) translation");
  // A row too short even for the fallback column shows the key, like a missing row.
  return t.englishColumn < row.val.size() ? row.val[t.englishColumn] : key;
}

bool Localizator::ContainsKey(const std::string& key) { return Loaded().rowOf.count(key) > 0; }

SystemLanguage Localizator::Language() {
  // The saved number is cast straight back to the enum, so changing enumerator values would change
  // the meaning of saved preferences.
  if (engine::PlayerPrefs::HasKey(ForceLanguageKey))
    return static_cast<SystemLanguage>(engine::PlayerPrefs::GetInt(ForceLanguageKey));
  return SystemLanguages::Device();
}

void Localizator::SetLanguage(SystemLanguage language) {
  // Saved before the event, because listeners call Language() again while they handle it.
  engine::PlayerPrefs::SetInt(ForceLanguageKey, static_cast<int>(language));
  State().onLanguageChanged.Invoke();
}

Event& Localizator::OnLanguageChanged() { return State().onLanguageChanged; }

const std::vector<SystemLanguage>& Localizator::Languages() { return Loaded().languages; }

const std::vector<Localizator::Trans>& Localizator::Translations() { return Loaded().translations; }

}  // namespace Common
