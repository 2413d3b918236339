/*
 * Feeds id settings to the checker as JSON text or as a named file, then reads tokens back by name
 * and by type. Lookups work on settings that are read once per engine run, so a test has to put
 * its settings in place before the first lookup. The captured log is the second thing checked: it
 * shows how often the settings were read or refused, and that token values stay out of it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "services/KelvorinIDChecker.h"
#include "services/KelvorinIDSettings.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::KelvorinIDChecker;
using Kelvorin::TokenType;

// Values no other text of the run contains, so a log line holding one is a leak.
constexpr const char* kSettings = R"({
  "params": {"admob_interstitial_main": "  ca-global-7731  ", "amplitude": "amp-global-5521",
             "appsflyer_key": "af-global-9043"},
  "platforms": [
    {"bundle": " com.mirthvale.game ", "platform": "appstore", "params": {"amplitude": "amp-ios-1188"}},
    {"bundle": "com.mirthvale.game", "platform": " google_play ",
     "params": {"amplitude": "amp-play-3307", "appsflyer_key": null, "tenjin": " tj-play-6402\t"}}
  ]
})";

class KelvorinIDCheckerTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/KelvorinIDSettings.json",
               R"({"type": "Kelvorin.KelvorinIDSettings", "JsonString": ""})");
  }
  void TearDown() override {
    // Drops the JSON or file name a test has set, while the base fixture is still up.
    engine::Settings::Clear();
    WorldTest::TearDown();
  }
};

TEST_F(KelvorinIDCheckerTest, LooksUpTokensOfTheGooglePlayEntryThenTheGlobalParams) {
  // The token count expected in the log comes from this text: 3 global parameters, 1 of the App
  // Store entry and 3 of the Google Play entry make 7, the null one included. It is logged once
  // although seven lookups follow.
  engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson, kSettings);
  struct Case {
    std::string name, expected;
  } cases[] = {
      {"amplitude", "amp-play-3307"},       // the entry beats the global value (not the App Store's)
      {"appsflyer_key", "af-global-9043"},  // a null in the entry falls back to the global value
      {"AdMob_Interstitial_Main", "ca-global-7731"},  // a mixed-case name, a value trimmed of spaces
      {"TENJIN", "tj-play-6402"},                     // trimmed of white space at both ends
      {"facebook_app_id", ""},                        // nowhere
  };
  for (const auto& c : cases) EXPECT_EQ(KelvorinIDChecker::GetTokenByName(c.name), c.expected) << c.name;
  EXPECT_EQ(KelvorinIDChecker::GetTokenByType(TokenType::AdMob_Interstitial_Main), "ca-global-7731");
  EXPECT_EQ(KelvorinIDChecker::GetTokenByType(TokenType::AppsFlyer_key), "af-global-9043");

  ASSERT_NE(KelvorinIDChecker::Current(), nullptr);
  const auto& data = KelvorinIDChecker::Current()->Data;
  ASSERT_EQ(data.size(), 2u);
  // Bundle and platform are padded with spaces in the JSON; both have to be trimmed, or the second
  // entry would not be recognised as the current platform.
  EXPECT_EQ(data[0].Bundle, "com.mirthvale.game");
  EXPECT_EQ(data[0].PlatformType, Kelvorin::BundleData::Platform::AppStore);
  EXPECT_TRUE(data[1].IsCurrentPlatform());

  // The log tells that settings were read and how many tokens they hold, never a value.
  EXPECT_EQ(LogCount("KelvorinIDSettings SetJSON: 7 tokens"), 1);
  for (const auto& line : engine::Log::Captured())
    for (const char* secret : {"ca-global", "amp-", "af-global", "tj-play"})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST_F(KelvorinIDCheckerTest, ReadsTheFileInTheDataFolderThatTheSettingNames) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the lookup opens the file.
  std::ofstream(dataDir / "ids-for-this-run.json") << R"({"params": {"amplitude": "from-the-file"}})";
  engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingFile, "ids-for-this-run.json");
  EXPECT_EQ(KelvorinIDChecker::GetTokenByName("amplitude"), "from-the-file");
}

TEST_F(KelvorinIDCheckerTest, UnusableSettingsGiveNoTokensAndOneErrorPerRun) {
  // The second text would parse and holds a token, but its error member makes the whole document
  // unusable.
  const char* unusable[] = {"", R"({"error": "no such app", "params": {"amplitude": "amp-err-4410"}})",
                            "{not json", "[1, 2]"};
  for (const char* json : unusable) {
    // A new run for every text: the error is logged once per run, so without a restart the later
    // texts would add none.
    engine::Engine::Init(engine::Engine::Config{
        .dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
    engine::Log::ClearCaptured();
    engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson, json);
    EXPECT_EQ(KelvorinIDChecker::GetTokenByName("amplitude"), "") << json;
    // The repeat shows that a failure is remembered: same answer, and the error count below stays
    // at 1.
    EXPECT_EQ(KelvorinIDChecker::GetTokenByName("amplitude"), "") << json;
    EXPECT_EQ(KelvorinIDChecker::Current(), nullptr);
    EXPECT_EQ(LogCount(engine::LogLevel::Error, "Local Token values could not be deserialized"), 1) << json;
    EXPECT_EQ(LogCount("amp-err-4410"), 0);
  }
}

TEST_F(KelvorinIDCheckerTest, AMissingAssetIsMadeEmptyAndGivesNoTokens) {
  std::filesystem::remove(assetsDir / "Resources/KelvorinIDSettings.json");
  // Good settings are supplied on purpose: with the asset gone they are not used, and the lookup
  // still answers with an empty text.
  engine::Settings::Set(Kelvorin::KelvorinIDSettings::settingJson, kSettings);
  EXPECT_EQ(KelvorinIDChecker::GetTokenByName("amplitude"), "");
  EXPECT_EQ(LogCount("KelvorinIDSettings CreateNewInstance"), 1);
}

}  // namespace
