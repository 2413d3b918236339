/*
 * Writes small tab-separated tables into the test's asset folder and checks which text comes back
 * for a key and a language. The header row fixes the order of the languages, and a cell is found
 * by the position of its language in that order. The table tests write their file before the first
 * lookup and initialise the engine again before they expect a changed table to show. The last
 * tests cover the stored language choice, which goes before the device's language, and the game's
 * own table.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/Localizator.h"
#include "tests/support/World.h"

using namespace Common;

namespace {

class LocalizatorTest : public mvtest::WorldTest {
 protected:
  // The path is the same for each call, so a second table in one test replaces the first.
  void Table(const std::string& text) { WriteAsset("Resources/translations.txt", text); }
};

}  // namespace

TEST_F(LocalizatorTest, ReadsCellsAndPicksTheColumnOfTheLanguage) {
  // CRLF line ends, a lower-case language name, quotes, "<br>", repeated keys and rows to skip.
  Table(
      "Key\tEnglish\trussian\r\n"
      "Hello\tHello\t\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n"
      "\"Quoted\"\tSay \"hi\"\t\"\"\r\n"
      "Lines\tone<br>two\t\r\n"
      "Hello\tsecond row loses\tx\r\n"
      "KeyOnly\r\n"
      "\t\tno key\r\n"
      "   Padded   \t  spaced text  \t\r\n");
  // The columns are listed in header order, and "russian" is recognised in spite of its lower
  // case.
  EXPECT_EQ(Localizator::Languages(), (std::vector{SystemLanguage::English, SystemLanguage::Russian}));
  // Seven rows follow the header and five are kept. That is not the number of distinct keys, which
  // is four: Hello, Quoted, Lines and Padded.
  EXPECT_EQ(Localizator::Translations().size(), 5u);
  EXPECT_EQ(Localizator::s("Hello", SystemLanguage::English), "Hello");
  EXPECT_EQ(Localizator::s("Hello", SystemLanguage::Russian),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  // Quotes are dropped wherever they stand, inside the text as well as around it, and from the key
  // too.
  EXPECT_EQ(Localizator::s("Quoted", SystemLanguage::English), "Say hi");
  EXPECT_EQ(Localizator::s("Quoted", SystemLanguage::Russian), "");  // an empty cell is an empty text
  EXPECT_EQ(Localizator::s("Lines", SystemLanguage::English), "one\ntwo");
  // Outer spaces are cut from both the key and the cell, or the lookup by "Padded" would miss.
  EXPECT_EQ(Localizator::s("Padded", SystemLanguage::English), "spaced text");
  EXPECT_FALSE(Localizator::ContainsKey("KeyOnly"));
  EXPECT_FALSE(Localizator::ContainsKey("hello"));  // keys are case-sensitive
  EXPECT_EQ(Localizator::s("Missing"), "Missing");
  // A language the table has no column for shows the first column, without a message.
  EXPECT_EQ(Localizator::s("Hello", SystemLanguage::German), "Hello");
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Localizator"), 0);
  EXPECT_EQ(Localizator::Translations()[0].ToString(),
            "Hello: Hello, \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
}

TEST_F(LocalizatorTest, ShortRowsFallBackToEnglishThenToTheKey) {
  // English is the last column here, so a row that is cut short loses it: NoEnglish has two of its
  // three cells, OnlyRussian just one.
  Table(
      "Key\tRussian\tGerman\tEnglish\n"
      "Full\tru\tde\ten\n"
      "NoEnglish\tru\tde\n"
      "OnlyRussian\tru\n");
  EXPECT_EQ(Localizator::s("Full", SystemLanguage::English), "en");
  // The row has a cell at index 0 only. German is at index 1 and the English fallback at index 2,
  // so the key itself is what remains.
  EXPECT_EQ(Localizator::s("OnlyRussian", SystemLanguage::German), "OnlyRussian");
  EXPECT_EQ(Localizator::s("NoEnglish", SystemLanguage::English), "NoEnglish");
  EXPECT_EQ(
      LogCount(engine::LogLevel::Warning,
               "Localizator: could not find translation for \"NoEnglish\" key. Applied english (default) "
               "translation"),
      1);
  // One warning for each of the two lookups that found no cell; the lookup of Full adds none.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "could not find translation"), 2);
}

TEST_F(LocalizatorTest, HeaderNamesAndMissingTables) {
  // "EN" is accepted as English. "XX" names no language but must keep its place: if it were
  // dropped, German would move to index 1 and read "a-xx".
  Table("Key\tEN\tXX\tGerman\nA\ta-en\ta-xx\ta-de\n");
  EXPECT_EQ(Localizator::Languages(),
            (std::vector{SystemLanguage::English, SystemLanguage::Unknown, SystemLanguage::German}));
  EXPECT_EQ(Localizator::s("A", SystemLanguage::German), "a-de");

  // A fresh world without a table, and one with a header of one cell: every key is itself.
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = (assetsDir / "none").string(), .virtualClock = true});
  EXPECT_EQ(Localizator::s("A"), "A");
  EXPECT_TRUE(Localizator::Languages().empty());
  // The header has a single cell, so there are no language columns and row A is not kept.
  Table("Key only header\nA\ta\n");
  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  EXPECT_EQ(Localizator::s("A"), "A");
  EXPECT_TRUE(Localizator::Translations().empty());
}

TEST_F(LocalizatorTest, ForcedLanguageOverridesTheDeviceAndSurvivesARestart) {
  Table("Key\tEnglish\tRussian\nYes\tYes\t\xD0\x94\xD0\xB0\n");
  engine::Application::info().systemLanguage = "English";
  EXPECT_EQ(Localizator::Language(), SystemLanguage::English);
  EXPECT_EQ(Localizator::ToLocalized("Yes"), "Yes");
  int raised = 0;
  Localizator::OnLanguageChanged().AddListener([&] { ++raised; });
  Localizator::LocalizatorSetRussian();
  Localizator::LocalizatorSetRussian();  // the same value raises again
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(Localizator::ToLocalized("Yes"), "\xD0\x94\xD0\xB0");
  // The choice is stored as a number. If the value of Russian in the enum changed, a choice saved
  // earlier would be read as another language.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Localizator::ForceLanguageKey), 30);

  engine::Engine::Init(
      {.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  // The device is set to English again, so the Russian below can only come from the stored choice.
  engine::Application::info().systemLanguage = "English";
  EXPECT_EQ(Localizator::Language(), SystemLanguage::Russian);
  EXPECT_EQ(Localizator::ToLocalized("Yes"), "\xD0\x94\xD0\xB0");

  // A forced language without a column shows the first column.
  Localizator::SetLanguage(SystemLanguage::Thai);
  EXPECT_EQ(Localizator::ToLocalized("Yes"), "Yes");
  // With the key gone the device decides again, and no restart is needed for that.
  engine::PlayerPrefs::DeleteKey(Localizator::ForceLanguageKey);
  engine::Application::info().systemLanguage = "Russian";
  EXPECT_EQ(Localizator::Language(), SystemLanguage::Russian);
  engine::Application::info().systemLanguage = "Esperanto";
  EXPECT_EQ(Localizator::Language(), SystemLanguage::Unknown);
}

TEST_F(LocalizatorTest, TheGameTableHasEnglishAndRussianForEveryKey) {
  // No table is written in this test, so the lookups read the one in the source assets.
  engine::Resources::AddRoot(std::string(MV_SOURCE_ASSETS) + "/Resources");
  EXPECT_EQ(Localizator::Languages(), (std::vector{SystemLanguage::English, SystemLanguage::Russian}));
  for (const char* key : {"Second", "Minute", "Hour", "Day", "Month", "Forever"})
    EXPECT_TRUE(Localizator::ContainsKey(key)) << key;
  ASSERT_FALSE(Localizator::Translations().empty());
  for (const auto& row : Localizator::Translations()) {
    // Stops the test on a short row, because both cells are read by index just below.
    ASSERT_EQ(row.val.size(), 2u) << row.code;
    EXPECT_FALSE(row.val[0].empty()) << row.code;
    EXPECT_FALSE(row.val[1].empty()) << row.code;
  }
}
