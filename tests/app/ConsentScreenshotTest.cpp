/*
 * Drives the two consent pages from first frame to finished initialisation, once per language.
 * SetUp supplies the dialog assets and the simulated country; PlayIn then sets the language,
 * creates the plugin, runs one script over both pages and checks the pictures it left on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ScriptedPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "services/KelvorinPlugin.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TempDir.h"

namespace {

// A scripted player reads, photographs and answers both consent pages in English and in German. The
// pictures go to a temporary folder, or to MV_SCREENSHOT_DIR when it is set (to look at them).
class ConsentScreenshotTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* asset : {"Resources/GDPR/ConsentDialog.json", "Resources/GDPR/KelvorinDialog.json"})
      CopyShippedAsset(asset);
    // Both tests keep this country, so the language set in PlayIn is what differs between them.
    engine::Settings::Set("KelvorinSimCountry", "DE");
  }

  void PlayIn(const std::string& language, const std::string& suffix, const std::string& title,
              const std::string& accept, const std::string& allow) {
    // Set before the plugin exists, so that it finds the language in place from its first frame.
    engine::Application::info().systemLanguage = language;
    auto* kit = engine::GameObject::Create("KelvorinPlugin")->AddComponent<Kelvorin::KelvorinPlugin>();
    const char* env = std::getenv("MV_SCREENSHOT_DIR");
    // An empty variable counts as unset and falls back to the temporary folder.
    const std::string dir = env && *env ? env : temp.path();
    App::ScriptedPlayer player({.screenshotDir = dir});
    // The suffix keeps the languages' pictures apart: "en" gives consent-policy-en.png and
    // consent-personalization-en.png, the names the loop below rebuilds.
    const std::string script =
        "wait 2f\n"
        "expect-text PolicyPage/Title " +
        title +
        "\n"
        "expect-text PolicyPage/AcceptButton " +
        accept +
        "\n"
        "screenshot consent-policy-" +
        suffix +
        "\n"
        "tap PolicyPage/AcceptButton\n"
        "wait 2f\n"
        "expect-text AllowButton " +
        allow +
        "\n"
        "screenshot consent-personalization-" +
        suffix +
        "\n"
        "tap AllowButton\n"
        "wait 2f\n";
    // A failed run reports the player's first failure and leaves PlayIn before the pictures are
    // looked for.
    ASSERT_TRUE(player.Run(script)) << (player.failures().empty() ? "" : player.failures().front());
    EXPECT_TRUE(kit->IsInited());
    for (const char* page : {"policy", "personalization"}) {
      const auto file = std::filesystem::path(dir) / ("consent-" + std::string(page) + "-" + suffix + ".png");
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      EXPECT_GT(std::filesystem::file_size(file), 2000u) << file;  // a real picture, not an empty frame
    }
  }
  mvtest::TempDir temp;
};

TEST_F(ConsentScreenshotTest, English) { PlayIn("English", "en", "Consent and privacy", "ACCEPT", "ALLOW"); }

TEST_F(ConsentScreenshotTest, German) {
  // The expected words must match the dialog assets' German text, including the umlaut, so this
  // source has to keep its encoding.
  PlayIn("German", "de", "Zustimmung und Datenschutz", "AKZEPTIEREN", "ERMÖGLICHEN");
}

}  // namespace
