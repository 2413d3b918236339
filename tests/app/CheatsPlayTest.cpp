// The developer cheats played as a developer would, through the one input feed on virtual time: the Cheats
// tab of a developer build multiplies the soft money (read back from the saved progress), adds a hundred
// steps and makes the daily token due, which the next clock sync brings; deleting the local progress keeps
// what identifies the device and plays on from a new game that saves. A player's build of the same program,
// started on the same content, has no Cheats tab and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Buildings.h"
#include "data/DeviceIdAuthenticator.h"
#include "data/Progress.h"
#include "data/SyncTime.h"
#include "data/UserController.h"
#include "engine/draw/FontFace.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "gameplay/BoostTokenView.h"
#include "gameplay/DailyBoostToken.h"
#include "services/KelvorinConsentDialogData.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/app/Program.h"
#include "tests/support/TempDir.h"
#include "ui/Menu/MenuTab.h"

namespace {

using Common::Currency;
using UI::Menu::Menu;

class CheatsPlayTest : public mvtest::GamePlayWorld {
 protected:
  void SetUp() override {
    GamePlayWorld::SetUp();
    engine::Screen::SetResolution(270, 480);
    engine::FontFiles::InstallAsDefault();
    shots_ = std::filesystem::path(MV_BINARY_DIR) / "cheats-screens";
    std::filesystem::create_directories(shots_);
  }
  // The soft money of the global slot file as last saved; -1 before the first save.
  double SavedSoft() {
    auto text = engine::Files::ReadAllText((dataDir / "global.slot").string());
    if (!text) return -1;
    std::string json = *text;
    if (json.rfind("\xEF\xBB\xBF", 0) == 0) json.erase(0, 3);
    engine::JsonDocument doc;
    if (!engine::Json::Parse(json, doc) || !doc.IsObject() || !doc.HasMember("money") ||
        !doc["money"].IsArray())
      return -1;
    return doc["money"][0].GetDouble();
  }
  App::ScriptedPlayer::Options Shots() {
    App::ScriptedPlayer::Options options;
    options.screenshotDir = shots_.string();
    return options;
  }
  bool OpenCheats(App::ScriptedPlayer& player) {
    if (!Start(player) || !CloseDialogs(player) || !Play(player, "tap Tabs/Cheats\nwait 1s")) return false;
    return GameMenu()->SelectedTab() && GameMenu()->SelectedTab()->Type() == Menu::TabType::Cheats;
  }
  static Gameplay::BoostTokenView* TokenShown() {
    auto* view = engine::FindObjectOfType<Gameplay::BoostTokenView>();
    return view && view->gameObject()->activeInHierarchy() ? view : nullptr;
  }
  std::filesystem::path shots_;
};

TEST_F(CheatsPlayTest, SoftMoneyTenfoldAHundredStepsAndTheDailyTokenAtOnce) {
  App::ScriptedPlayer player(Shots());
  ASSERT_TRUE(OpenCheats(player));

  // Nothing earns yet, so the tenfold is exact, on screen and on disk.
  const double soft = Soft();
  ASSERT_GT(soft, 0);
  ASSERT_TRUE(Play(player, "tap Cheats/Buttons/AddMoneySoft\nwait 2s"));
  EXPECT_EQ(Soft(), soft * 10);
  // On disk within the store's period; pumped, since start-up waits on the loopback servers in real time.
  EXPECT_TRUE(PumpUntil([&] { return SavedSoft() == soft * 10; })) << SavedSoft();

  Gameplay::Building* building = Gameplay::GameplayController::Instance()->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  int total = 0;
  for (const auto& e : Data::Buildings::Instance()->Find(building->Name())->Elements()) total += e.stepsCount;
  const int steps = GameProgress().GetBuildingStep(building->Name());
  ASSERT_GE(total - steps, 100);
  ASSERT_TRUE(Play(player, "tap Cheats/Buttons/AddSteps\nwait 2s"));
  EXPECT_EQ(GameProgress().GetBuildingStep(building->Name()), steps + 100);

  // The first day's token, once the clock has synced: collected, the next one waits for midnight.
  Gameplay::DailyBoostToken* token = Gameplay::DailyBoostToken::Instance();
  ASSERT_TRUE(StepUntil([&] { return token->VacantToken().has_value() && TokenShown(); }, 60 * 20));
  token->ConsumeVacant(*token->VacantToken(), true);
  ASSERT_TRUE(StepUntil([&] { return !TokenShown(); }, 60 * 5));
  ASSERT_GT(GameProgress().DailyBoostNextTime(), Data::SyncTime::SyncedTime() + 60);
  ASSERT_TRUE(Play(player, "wait 20s"));
  ASSERT_FALSE(token->VacantToken());

  // Due at once: the next sync of the clock (every 15 s) brings it into the scene.
  ASSERT_TRUE(Play(player, "tap Cheats/Buttons/ResetDailyBoostTime\nwait 250ms"));
  EXPECT_EQ(GameProgress().DailyBoostNextTime(), -1);
  ASSERT_TRUE(Play(player, "wait-for TokenView(Clone) 16s"));
  ASSERT_NE(TokenShown(), nullptr);
  // It orbits the tower: the picture is taken once its way round brings it into view above the menu.
  auto onScreen = [&] {
    engine::Vector2 at;
    return TokenShown() && App::ScriptedPlayer::ScreenPointOf(TokenShown()->gameObject(), at) && at.x >= 20 &&
           at.x <= 250 && at.y >= 280 && at.y <= 420;
  };
  ASSERT_TRUE(StepUntil(onScreen, 60 * 20));
  ASSERT_TRUE(Play(player, "screenshot cheats-daily-token"));
  EXPECT_TRUE(std::filesystem::exists(shots_ / "cheats-daily-token.png"));
}

TEST_F(CheatsPlayTest, DeletingLocalProgressKeepsTheDeviceAndPlaysOnFromANewGameThatSaves) {
  engine::PlayerPrefs::SetString(Data::DeviceIdAuthenticator::keyDeviceId, "kept-device");
  engine::PlayerPrefs::SetString(Data::UserController::keyAuthToken, "kept-session");
  App::ScriptedPlayer player(Shots());
  ASSERT_TRUE(OpenCheats(player));
  // The consent flow has written its answers by now; a game preference stands beside them.
  const std::string consent = engine::PlayerPrefs::GetString(Kelvorin::KelvorinConsentDialogData::PREFS_KEY);
  ASSERT_FALSE(consent.empty());
  engine::PlayerPrefs::SetInt("RateUsModal::IsRated", 1);
  ASSERT_TRUE(Play(player, "tap Cheats/Buttons/AddMoneySoft\nwait 2s"));
  ASSERT_EQ(Soft(), 10000);  // the tap reached the button (else the save below is not what failed)
  ASSERT_TRUE(PumpUntil([&] { return SavedSoft() == 10000; })) << SavedSoft();
  Gameplay::GameplayController* before = Gameplay::GameplayController::Instance();

  ASSERT_TRUE(Play(player, "tap Cheats/Buttons/DeleteProgressLocal"));
  // The game scene loads again from what the stores hold: no slot files, so a new game.
  ASSERT_TRUE(StepUntil(
      [&] {
        return Gameplay::GameplayController::IsInstanced() &&
               Gameplay::GameplayController::Instance() != before &&
               Common::InitFramework::IsInitialized(Gameplay::GameplayController::Instance());
      },
      60 * 30));
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Deleting Local progress"), 1);
  EXPECT_EQ(Soft(), 1000);

  // What the next run reads from the preferences file.
  engine::PlayerPrefs::Close();
  EXPECT_EQ(engine::PlayerPrefs::GetString(Data::DeviceIdAuthenticator::keyDeviceId), "kept-device");
  EXPECT_EQ(engine::PlayerPrefs::GetString(Data::UserController::keyAuthToken), "kept-session");
  EXPECT_EQ(engine::PlayerPrefs::GetString(Kelvorin::KelvorinConsentDialogData::PREFS_KEY), consent);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("RateUsModal::IsRated"));

  // The local store writes again: the new game reaches the disk.
  ASSERT_TRUE(StepUntil([&] { return SavedSoft() >= 0 && SavedSoft() < 10000; }, 60 * 5));
  EXPECT_EQ(SavedSoft(), Soft());
}

// The same content started by a player's build of the program: the menu leaves the Cheats section out and
// says so, and the script that looks for the tab finds none. The developer build, given the same script,
// fails on the tab it has.
TEST(PlayerBuild, ThePlayersProgramMakesNoCheatsTabFromTheSameData) {
  mvtest::TempDir home;
  const std::string script = home / "no-cheats.script";
  std::ofstream(script) << "wait-for Loading 30s\nwait-gone Loading 30s\nwait-for Tabs/Collection "
                           "5s\nwait-gone Tabs/Cheats 250ms\n";
  struct Run {
    std::string program;
    bool player;
  };
  for (const Run& run : {Run{MV_PLAYER_BUILD, true}, Run{std::string(MV_BINARY_DIR) + "/mirthvale", false}}) {
    SCOPED_TRACE(run.program);
    const std::string name = std::filesystem::path(run.program).filename();
    mvtest::Program game({run.program, "--script", script, "--data-dir", home / (name + "-data")},
                         {"HOME=" + home.path()}, home / (name + ".out"));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Wait(60), run.player ? 0 : 1) << game.Output();
    const std::string out = game.Output();
    EXPECT_EQ(mvtest::Count(out, "Menu: the Cheats section is left out: this build has no developer cheats"),
              run.player ? 1 : 0)
        << out;
    // No type of that name, so nothing in a scene file can reach the cheats' actions.
    EXPECT_EQ(mvtest::Count(out, "Unknown component type 'UI.Menu.MenuBodyCheats'") > 0, run.player) << out;
  }
}

}  // namespace
