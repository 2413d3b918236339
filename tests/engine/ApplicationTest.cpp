// What the platform reports about the machine: its identity for this game and its language.
#include "engine/io/Application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/io/SystemLocale.h"
#include "engine/util/Uuid.h"
#include "tests/support/World.h"

namespace {

// Fixture for the machine identity tests. It borrows dataDir from the base fixture, so the
// identity is read from a file the test writes and not from the real machine.
class ApplicationTest : public mvtest::WorldTest {
 protected:
  // Each call writes the same path, and opening the stream truncates the old text, so a later call
  // changes what an earlier returned path yields. The temporary stream closes at the end of its
  // statement, so the text is on disk before the path is returned.
  std::string MachineFile(const std::string& text) {
    const std::string path = (dataDir / "machine-id").string();
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ApplicationTest, TheMachineGivesOneStableIdPerGameAndNeverItsOwnId) {
  const std::string raw = "0123456789abcdef0123456789abcdef";
  const std::string file = MachineFile(raw + "\n");
  const std::string id = engine::Application::MachineDeviceIdentifier(file);
  EXPECT_TRUE(engine::IsUuid(id)) << id;
  // The id accounts already carry: how it is derived must never change.
  EXPECT_EQ(id, "d2698e31-354a-4ebf-b323-e16d2251c4f5");
  // The first half of the raw id is searched for, so even a partial copy of it in the result
  // fails.
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(engine::Application::MachineDeviceIdentifier(file), id);

  // info() hands out shared state that outlives this test, so the old identifier is kept and put
  // back below. The check between them is an EXPECT, which lets the restore run even when it
  // fails.
  const std::string game = engine::Application::info().identifier;
  engine::Application::info().identifier = "com.example.other";
  EXPECT_NE(engine::Application::MachineDeviceIdentifier(file), id);
  engine::Application::info().identifier = game;

  // Overwrites the file that `file` already names, this time without a newline, so the same path
  // must now give another id.
  MachineFile("fedcba9876543210fedcba9876543210");
  EXPECT_NE(engine::Application::MachineDeviceIdentifier(file), id);
}

TEST_F(ApplicationTest, AMachineWithoutASoundIdOffersNone) {
  EXPECT_EQ(engine::Application::MachineDeviceIdentifier((dataDir / "missing").string()), "");
  // Text that is no usable id gives an empty string, just as the absent file does. Among them are
  // 16 digits where 32 are needed, and 32 characters ending in g, which is not a hex digit.
  for (const char* text : {"", "uninitialized\n", "0123456789abcdef", "00000000000000000000000000000000",
                           "0123456789abcdef0123456789abcdeg"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::Application::MachineDeviceIdentifier(MachineFile(text)), "");
  }
}

// The cases fix the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a colon-separated list
// whose unknown entries are skipped: "eo:nb_NO:en" passes over eo and gives Norwegian. An empty
// variable counts as unset, while C, POSIX or no variable at all mean English.
TEST(SystemLocale, TheFirstLocaleVariableThatNamesALanguageDecides) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string language;
  } cases[] = {
      {{}, "English"},
      {{{"LANG", "C.UTF-8"}}, "English"},
      {{{"LANG", "POSIX"}}, "English"},
      {{{"LANG", "de_DE.UTF-8"}}, "German"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "French"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ru_RU.KOI8-R"}}, "Russian"},
      {{{"LANG", "de_DE"}, {"LC_ALL", "ru_RU"}, {"LANGUAGE", "pt_BR:en"}}, "Portuguese"},
      {{{"LANGUAGE", "eo:nb_NO:en"}}, "Norwegian"},
      {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "sv_SE@euro"}}, "Swedish"},
      {{{"LANG", "zh_CN.UTF-8"}}, "ChineseSimplified"},
      {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
      {{{"LANG", "zh-Hant-HK"}}, "ChineseTraditional"},
      {{{"LANG", "sr_RS@latin"}}, "SerboCroatian"},
      {{{"LANG", "eo"}}, "Unknown"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    // The lookup is passed in, so the process environment is neither read nor changed. An absent
    // name gives nullopt and a set but empty one gives "", which keeps the two apart for the code
    // under test.
    EXPECT_EQ(engine::SystemLocale::LanguageName([&](const char* name) -> std::optional<std::string> {
                auto it = c.env.find(name);
                if (it == c.env.end()) return std::nullopt;
                return it->second;
              }),
              c.language);
  }
}

}  // namespace
