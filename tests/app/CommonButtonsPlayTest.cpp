// The common buttons in the whole game, as a player meets them through the one input feed on virtual time
// against a loopback time server: five rewarded videos watched through the advert stand-in from the income
// boost's advert way earn the advert challenge beside it, claimed once for hard money that the restarted
// game reads back; and the offline-warning sign on the header, online after two hours away on a
// synchronised clock, with the one offline-income dialog that pays once. Screenshots of both are read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "data/SyncTime.h"
#include "engine/core/Behaviour.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/render/Animator.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "platform/MobileAds.h"
#include "services/Analytics.h"
#include "services/KelvorinPlugin.h"
#include "tests/app/AdvertWorld.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/GoldenImage.h"
#include "ui/AdsChallengePanel.h"
#include "ui/GameplayBoostButton.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"
#include "ui/OfflineWarningIndicator.h"

namespace {

class CommonButtonsPlayTest : public mvtest::GamePlayWorld {
 protected:
  // Adverts over the local mediation service (only the rewarded unit fills, so no interstitial breaks in),
  // with the consent answered before.
  void Configure() override {
    GamePlayWorld::Configure();
    mvtest::UseLocalAdverts();
    Platform::MobileAds::SetScript({.FillDelay = 1, .KnownUnits = {"unit-r"}, .RewardedDuration = 3});
  }
  // Frames of 0.1 s, each followed by the mediation service's handlers then due, until `done`.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (done()) return true;
      Step(0.1f);
      Platform::MobileAds::WaitIdle();
    }
    return done();
  }
  bool ShownOnHud(const std::string& name) {
    engine::GameObject* go = App::ScriptedPlayer::Find(name);
    engine::Ref<UI::GameplayBoostButton> button(go ? go->GetComponent<UI::GameplayBoostButton>() : nullptr);
    if (!button) return false;
    if (!PlayUntil([&] { return button && button->IsShown(); }, 30)) return false;
    Frames(40);  // the slide ends
    return true;
  }
  static double Hard() { return GameProgress().GetMoney(Common::Currency::Hard); }
  static engine::RgbaImage Shot(const std::string& name) { return mvtest::ReadTestOutput(name + ".png"); }
  // The colour of a screenshot at the centre of an object (pictures are drawn top row first).
  static engine::Rgba8 ColourOf(const engine::RgbaImage& image, const std::string& path) {
    engine::Vector2 at{};
    engine::GameObject* go = App::ScriptedPlayer::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (go) App::ScriptedPlayer::ScreenPointOf(go, at);
    return image.Get(static_cast<int>(at.x), image.height() - 1 - static_cast<int>(at.y));
  }
  // The same a little inside an object's left edge, clear of a centred label.
  static engine::Rgba8 EdgeColourOf(const engine::RgbaImage& image, const std::string& path) {
    engine::GameObject* go = App::ScriptedPlayer::Find(path);
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    EXPECT_NE(rt, nullptr) << path;
    if (!rt) return {};
    const engine::Rect r = engine::RectTransformUtility::ScreenRect(rt, nullptr);
    return image.Get(static_cast<int>(r.x + r.width * 0.15f),
                     image.height() - 1 - static_cast<int>(r.center().y));
  }
  static bool IsBlue(engine::Rgba8 c) { return c.b > 150 && c.b > c.r + 60 && c.b > c.g + 30; }
  static bool IsGreen(engine::Rgba8 c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
  static bool IsRed(engine::Rgba8 c) { return c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60; }
};

constexpr const char* kDialog = "BoostIncomeRateModal(0)";
const std::string kWindow = std::string(kDialog) + "/Window";
const std::string kPanel = kWindow + "/AdsChallenge";

TEST_F(CommonButtonsPlayTest, FiveWatchedVideosEarnTheAdvertChallengeOnce) {
  mvtest::WriteEarningTower(dataDir);
  App::ScriptedPlayer player({.screenshotDir = mvtest::TestOutputPath("")});
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(CloseDialogs(player));
  ASSERT_TRUE(PlayUntil([] { return Kelvorin::KelvorinPlugin::Current()->IsRewardedVideoLoaded(); }, 30));
  const int watchedBefore = Gameplay::Analytics::AdRewardedCount();
  ASSERT_EQ(watchedBefore, 0);

  // The income boost's first offer is free; from then on its dialog offers the advert.
  ASSERT_TRUE(ShownOnHud("Boost_IncomeRate"));
  ASSERT_TRUE(Play(player, std::string("tap Boost_IncomeRate\nwait-for ") + kWindow +
                               "/Ways/Free 5s\nwait 500ms\n" + "tap " + kWindow + "/Ways/Free\nwait-gone " +
                               kDialog + " 5s"));

  auto openDialog = [&] {
    // The boost runs out and its advert's cooldown passes while the player is away from the phone.
    engine::Clock::SetUtcNow(engine::Clock::UtcNow() + 700);
    ASSERT_TRUE(ShownOnHud("Boost_IncomeRate"));
    ASSERT_TRUE(
        Play(player, std::string("tap Boost_IncomeRate\nwait-for ") + kWindow + "/Ways/Ads 5s\nwait 500ms"));
  };
  auto panel = [] { return App::ScriptedPlayer::Find(kPanel)->GetComponent<UI::AdsChallengePanel>(); };

  for (int video = 1; video <= 5; ++video) {
    SCOPED_TRACE("video " + std::to_string(video));
    openDialog();
    if (HasFatalFailure()) return;
    ASSERT_NE(App::ScriptedPlayer::Find(kPanel), nullptr);
    EXPECT_EQ(panel()->progressBar()->value(), video - 1);
    EXPECT_FALSE(panel()->claim()->interactable());
    if (video == 1) {
      ASSERT_TRUE(Play(player, "screenshot ads-challenge-empty"));
    }
    ASSERT_TRUE(Play(player, "tap " + kWindow + "/Ways/Ads"));
    // The video plays with the game paused, then the dialog shows the boost taken.
    ASSERT_TRUE(PlayUntil([&] { return Gameplay::Analytics::AdRewardedCount() == video; }, 30));
    ASSERT_TRUE(PlayUntil([&] { return !engine::Application::isPaused(); }, 10));
    ASSERT_TRUE(Play(player, "wait-for " + kWindow + "/Claim 5s\nwait 500ms\ntap " + kWindow +
                                 "/Claim\nwait-gone " + kDialog + " 5s"));
  }

  // The sixth visit: 5 of 5, and the claim pays ten hard money once.
  openDialog();
  if (HasFatalFailure()) return;
  EXPECT_EQ(panel()->progressBar()->value(), 5);
  ASSERT_TRUE(panel()->claim()->interactable());
  ASSERT_TRUE(Play(player, "screenshot ads-challenge-full"));
  const double hard = Hard();
  ASSERT_TRUE(Play(player, "tap " + kPanel + "/Claim\nwait 1s\ntap " + kPanel + "/Claim\nwait 1s"));
  EXPECT_DOUBLE_EQ(Hard() - hard, 10);
  EXPECT_EQ(panel()->progressBar()->value(), 0);
  EXPECT_FALSE(panel()->claim()->interactable());
  EXPECT_EQ(UI::AdsChallengePanel::AdsClaimedCount(), 5);
  ASSERT_TRUE(Play(player, "screenshot ads-challenge-claimed"));

  // The pictures: the bar full of the advert colour, then empty again; the claim greyed while it waits.
  const engine::RgbaImage full = Shot("ads-challenge-full"), claimed = Shot("ads-challenge-claimed"),
                          empty = Shot("ads-challenge-empty");
  const std::string bar = kPanel + "/Progress";
  EXPECT_TRUE(IsBlue(ColourOf(full, bar)));
  EXPECT_FALSE(IsBlue(ColourOf(claimed, bar)));
  EXPECT_FALSE(IsBlue(ColourOf(empty, bar)));
  EXPECT_TRUE(IsGreen(EdgeColourOf(full, kPanel + "/Claim/Face")));
  EXPECT_FALSE(IsGreen(EdgeColourOf(claimed, kPanel + "/Claim/Face")));

  // On disk: the hard money, and the count at the claim, read back by the restarted game.
  const double after = Hard();
  ASSERT_TRUE(Play(player, "back\nwait-gone " + std::string(kDialog) + " 5s\nwait 2s"));
  engine::PlayerPrefs::Save();
  Restart();
  Data::Progress* saved = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
  EXPECT_DOUBLE_EQ(saved->GetMoney(Common::Currency::Hard), after);
  EXPECT_EQ(UI::AdsChallengePanel::AdsClaimedCount(), 5);
}

TEST_F(CommonButtonsPlayTest, TwoHoursAwayOnASyncedClockShowOnlineAndPayTheOfflineIncomeOnce) {
  mvtest::WriteEarningTower(dataDir);
  {
    App::ScriptedPlayer first;
    ASSERT_TRUE(Start(first));
    ASSERT_TRUE(CloseDialogs(first));
    ASSERT_TRUE(Play(first, "wait 3s"));  // the income loop stamps the offline start and the store saves it
  }
  engine::PlayerPrefs::Save();
  // Two hours later, the game is opened again.
  engine::Clock::SetUtcNow(engine::Clock::UtcNow() + 2 * 3600);
  Restart();
  App::ScriptedPlayer player({.screenshotDir = mvtest::TestOutputPath("")});
  ASSERT_TRUE(Start(player));
  engine::GameObject* sign = App::ScriptedPlayer::Find("Header/Soft/OfflineWarning");
  ASSERT_NE(sign, nullptr);
  auto* indicator = sign->GetComponent<UI::OfflineWarningIndicator>();
  ASSERT_TRUE(PlayUntil([&] { return Data::SyncTime::IsSynced() && indicator->IsOnline(); }, 30));
  EXPECT_TRUE(sign->GetComponent<engine::Animator>()->GetBool("IsOnline"));

  // One dialog, verified, for about two hours of the bank.
  ASSERT_TRUE(PlayUntil([] { return UI::Modals::BonusOfflineIncomeModal::Instance() != nullptr; }, 10));
  Frames(30);
  EXPECT_EQ(engine::FindObjectsOfType<UI::Modals::BonusOfflineIncomeModal>(true).size(), 1u);
  UI::Modals::BonusOfflineIncomeModal* dialog = UI::Modals::BonusOfflineIncomeModal::Instance();
  ASSERT_TRUE(dialog->OfflineIncome().IsVerified);
  const double amount = dialog->OfflineIncome().Amount;
  EXPECT_GT(amount, 1);
  const std::string name = dialog->gameObject()->name();
  ASSERT_TRUE(Play(player, "screenshot offline-income-online"));
  const double soft = Soft();
  ASSERT_TRUE(Play(player, "tap " + name + "/Window/Close\nwait-gone " + name + " 5s"));
  EXPECT_GE(Soft() - soft, amount);
  EXPECT_EQ(LogCount("BonusOfflineIncomeModal: "), 1) << "paid once";

  // Going to the background and back, and the sign's own tap, open no second dialog and pay nothing more.
  engine::Application::SetFocused(false);
  engine::Application::SetPaused(true);
  engine::Application::SetPaused(false);
  engine::Application::SetFocused(true);
  ASSERT_TRUE(Play(player, "wait 2s\ntap Header/Soft/OfflineWarning\nwait 1s"));
  EXPECT_EQ(UI::Modals::BonusOfflineIncomeModal::Instance(), nullptr);
  EXPECT_EQ(LogCount("BonusOfflineIncomeModal: "), 1);
  EXPECT_TRUE(indicator->IsOnline());
  ASSERT_TRUE(Play(player, "screenshot offline-warning-online"));
  const engine::RgbaImage shot = Shot("offline-warning-online");
  EXPECT_TRUE(IsGreen(ColourOf(shot, "Header/Soft/OfflineWarning/Online")));
}

}  // namespace
