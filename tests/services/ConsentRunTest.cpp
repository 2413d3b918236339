/*
 * Plays the game from its first scene to the "Game" scene, twice in each test, with HTTPS requests
 * to a local server. Run starts the engine anew and answers the consent pages by calling the
 * dialog's handlers, noting which pages it saw. The server lives through both runs, and the player
 * prefs in the shared data folder carry the outcome of the first into the second. The tests
 * compare the two results with the stored record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/ui/Text.h"
#include "server/EuCheckEndpoint.h"
#include "server/ServerApp.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinConsentDialogData.h"
#include "services/KelvorinPlugin.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/World.h"

namespace {

using Kelvorin::KelvorinConsentDialog;
using Kelvorin::KelvorinConsentDialogData;

// Runs of the game's own first scene against the stand-in server's EU check, one world per run on one
// data folder, with a player who accepts the policy and allows personalised adverts.
class ConsentRunTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    mirthvale::server::ServerOptions options;
    options.certFile = cert.CertFile();
    options.keyFile = cert.KeyFile();
    server = std::make_unique<mirthvale::server::Server>(options);
    mirthvale::server::EuCheckEndpoint::Register(*server, "DE");
    // A fatal failure in SetUp keeps the test body from running, so no run starts without a
    // server.
    ASSERT_GT(server->Start(), 0);
    // The server's own certificate doubles as the CA file, which lets the client accept it over
    // HTTPS.
    engine::Http::SetCaFile(cert.CertFile());
  }
  void TearDown() override {
    // The CA file is set through a static call and not held by the fixture, so it has to be put
    // back by hand.
    engine::Http::SetCaFile("");
    WorldTest::TearDown();
  }

  struct RunResult {
    bool policyShown = false, personalizationShown = false, gameLoaded = false;
    std::string policyTitle;
  };
  // The checks in here are EXPECT because a gtest ASSERT cannot be used in a function that returns
  // a value; a failed run still hands back what it saw.
  RunResult Run(const std::string& apiUrl, const std::string& language = "English") {
    engine::Engine::Init({.dataPath = dataDir.string(), .virtualClock = true});
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    engine::Application::info().systemLanguage = language;
    // The settings and the language go in after Init and before the scene loads, since the loading
    // scene starts the consent check.
    engine::Settings::Set(KelvorinConsentDialog::settingApiUrl, apiUrl);
    engine::Settings::Set("KelvorinIdSettingsJson", R"({"params": {}})");
    RunResult r;
    EXPECT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
    // Real answers over loopback while virtual time runs slowly; then frames at full speed.
    const bool settled = PumpUntil(
        [&] {
          // The polled condition also plays the player: it answers the page that is showing, and
          // the next page gets its turn at a later poll. The title is read before the answer,
          // while the policy page is still up.
          if (auto* d = engine::FindObjectOfType<KelvorinConsentDialog>()) {
            if (d->PolicyPage() && d->PolicyPage()->activeSelf()) {
              r.policyShown = true;
              if (auto* title = d->PolicyPage()->transform()->Find("Title"))
                r.policyTitle = title->gameObject()->GetComponent<engine::Text>()->text();
              d->OnPolicyAccepted();
            } else if (d->PersonalizationPage() && d->PersonalizationPage()->activeSelf()) {
              r.personalizationShown = true;
              d->OnPersonalDataAllowed();
            }
          }
          // The plugin may not exist yet at the first polls, hence the null check.
          auto* kit = Kelvorin::KelvorinPlugin::Current();
          return kit && kit->IsInited();
        },
        30, 1.f / 500);
    EXPECT_TRUE(settled);
    r.gameLoaded = StepUntil([] { return engine::SceneManager::GetActiveScene().name() == "Game"; }, 600);
    return r;
  }
  std::optional<KelvorinConsentDialogData> Stored() {
    return KelvorinConsentDialogData::FromJson(
        engine::PlayerPrefs::GetString(KelvorinConsentDialogData::PREFS_KEY));
  }

  mvtest::TestCertificate cert;
  // Declared after cert, so it is destroyed first and the certificate outlives the server using
  // it.
  std::unique_ptr<mirthvale::server::Server> server;
};

TEST_F(ConsentRunTest, UnderTheLawThePlayerAcceptsAndAllowsAndTheNextRunShowsNothing) {
  RunResult first = Run(server->Url(""));
  EXPECT_TRUE(first.policyShown);
  EXPECT_TRUE(first.personalizationShown);
  EXPECT_EQ(first.policyTitle, "Consent and privacy");
  EXPECT_TRUE(first.gameLoaded);
  auto record = Stored();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->UnderLaw);
  EXPECT_EQ(record->Country, "DE");
  EXPECT_TRUE(record->ShowPersonalized);
  // This state is what lets the second run skip both pages.
  EXPECT_EQ(record->AskState, Kelvorin::ConsentAskState::PersonalizationAnswered);

  RunResult second = Run(server->Url(""));
  EXPECT_FALSE(second.policyShown);
  EXPECT_FALSE(second.personalizationShown);
  EXPECT_TRUE(second.gameLoaded);
  EXPECT_EQ(LogCount("Use consent from player prefs: "), 1);
}

TEST_F(ConsentRunTest, WithTheServerStoppedTheGameLoadsAndTheNextRunAsksAgain) {
  mvtest::RefusingPort stopped;
  RunResult first = Run("https://127.0.0.1:" + std::to_string(stopped.Port()));
  EXPECT_FALSE(first.policyShown);
  EXPECT_TRUE(first.gameLoaded);
  ASSERT_TRUE(Stored());
  // The failed check still leaves a record, but one with no answer in it, so the next run has to
  // ask.
  EXPECT_EQ(Stored()->AskState, Kelvorin::ConsentAskState::Unknown);

  // The other language shows that the title follows the system language of the run.
  RunResult second = Run(server->Url(""), "German");
  EXPECT_TRUE(second.policyShown);
  EXPECT_EQ(second.policyTitle, "Zustimmung und Datenschutz");
  EXPECT_TRUE(second.gameLoaded);
  EXPECT_EQ(Stored()->Country, "DE");
}

}  // namespace
