// The developer cheats on the shipped game screen: each action against the real progress, swarm, music,
// shop and vibrator, with the arguments a template could give that the action must refuse.
#include "ui/Menu/MenuBodyCheats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "data/SyncTime.h"
#include "engine/io/Application.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RectTransformNotchAdapter.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "gameplay/MusicController.h"
#include "gameplay/ShopController.h"
#include "gameplay/Swarm.h"
#include "platform/VibratorService.h"
#include "tests/support/WaveFile.h"
#include "tests/ui/GameScreenWorld.h"
#include "ui/Menu/DeveloperCheats.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"

namespace {

using Common::Currency;
using UI::Menu::Menu;
using UI::Menu::MenuBodyCheats;

// Fixture for cheats on the real game scene. Tests call the body's methods directly or tap its
// buttons, then read the effect from shared game state such as the progress, the swarm and the
// shop.
class MenuBodyCheatsTest : public mvtest::GameScreenWorld {
 protected:
  // The platform is program-wide state and one test switches it to Android. It is put back before
  // the base teardown, whichever test ran, so that the next test starts as a Linux player again.
  void TearDown() override {
    engine::Application::info().platform = engine::RuntimePlatform::LinuxPlayer;
    GameScreenWorld::TearDown();
  }
  // The owned building has to be written to the data folder before the scene loads, so that
  // start-up finds it. EXPECT_NE does not stop a test and the result may be null when the menu or
  // its body is absent, so callers assert on it before use.
  MenuBodyCheats* StartCheats() {
    Own(CatalogueNames(1));
    StartGame();
    MenuBodyCheats* body = GameMenu() ? GameMenu()->GetBody<MenuBodyCheats>(Menu::TabType::Cheats) : nullptr;
    EXPECT_NE(body, nullptr);
    return body;
  }
  static Gameplay::Swarm& Flights() { return *Gameplay::Swarm::Instance(); }
  // Gives one entry per label in the swarm's list, with an empty string for a label without an
  // item. Comparing the result with a one-element vector therefore checks the number of labels as
  // well as the text.
  static std::vector<std::string> LabelTexts() {
    std::vector<std::string> texts;
    for (const auto* label : Flights().Labels()) texts.push_back(label->Item ? label->Item->text() : "");
    return texts;
  }
};

TEST_F(MenuBodyCheatsTest, TheBuildCarriesTheCheatsAndTheirTabOpensFromTheStrip) {
  ASSERT_TRUE(UI::Menu::DeveloperCheats::Built());
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(LogCount("the Cheats section is left out"), 0);
  ASSERT_TRUE(Tap(GameMenu()->GetTab(Menu::TabType::Cheats)->gameObject()));
  Frames(30);
  EXPECT_TRUE(body->gameObject()->activeInHierarchy());
  EXPECT_EQ(GameMenu()->ActiveMenuBody(), body);

  // One button per action, each calling it by name: a tap is a player's tap.
  const std::set<std::string> actions{"AddSteps",
                                      "GetOfflineIncome",
                                      "AddMoneySoft",
                                      "AddMoneyHard",
                                      "SubMoneySoft",
                                      "SubMoneyHard",
                                      "OwnAllBuildings",
                                      "ResetBoostsAdsCooldown",
                                      "RemoveTemporalBoosts",
                                      "DeleteProgressLocal",
                                      "DeleteProgressRemote",
                                      "ResetHeaderBar",
                                      "ShowRateUs",
                                      "AlmostFinalizeShopPromos",
                                      "Vibrate",
                                      "PrevSong",
                                      "NextSong",
                                      "ResetDailyBoostTime"};
  // Inactive buttons are searched too, so a hidden one still counts. The sets must be equal, so an
  // action without a button fails just as a button bound to an action outside the list does.
  std::set<std::string> bound;
  for (engine::Button* button : body->gameObject()->GetComponentsInChildren<engine::Button>(true))
    for (const auto& call : button->onClick().persistentCalls()) {
      EXPECT_EQ(call.target.get(), body) << call.method;
      EXPECT_EQ(button->gameObject()->name(), call.method);
      bound.insert(call.method);
    }
  EXPECT_EQ(bound, actions);

  // Soft money goes 30, 300, 30. The hard tap in between must leave the soft amount alone: had it
  // also divided soft money, the last tap would end at 3 instead of 30.
  GameProgress().SetMoney(Currency::Soft, 30);
  ASSERT_TRUE(Tap(Find("AddMoneySoft")));
  EXPECT_EQ(GameProgress().GetMoney(Currency::Soft), 300);
  ASSERT_TRUE(Tap(Find("SubMoneyHard")));
  ASSERT_TRUE(Tap(Find("SubMoneySoft")));
  EXPECT_EQ(GameProgress().GetMoney(Currency::Soft), 30);
}

TEST_F(MenuBodyCheatsTest, MoneyGrowsTenfoldAndOnlyTheGainFliesFromTheScreenCentre) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  struct Case {
    Currency currency;
    double before, after;
    const char* label;  // none: nothing flies
  };
  // Ten times zero would stay zero, so an empty purse is expected to get 1, and without a flight.
  // Otherwise the label carries the difference and not the new total: 100 becomes 1000 and shows
  // +900, 7 becomes 70 and shows +63.
  const Case cases[] = {{Currency::Soft, 0, 1, nullptr},
                        {Currency::Soft, 100, 1000, "+900"},
                        {Currency::Hard, 0, 1, nullptr},
                        {Currency::Hard, 7, 70, "+63"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.currency == Currency::Soft ? "soft " : "hard ") << c.before);
    Frames(600);  // the previous flight has landed
    ASSERT_EQ(Flights().ActiveLabels(), 0);
    GameProgress().SetMoney(c.currency, c.before);
    c.currency == Currency::Soft ? body->AddMoneySoft() : body->AddMoneyHard();
    EXPECT_EQ(GameProgress().GetMoney(c.currency), c.after);
    // The swarm counts its icons by pledge while the progress counts money by currency, so the
    // case's currency is mapped before asking for icons.
    const Common::Pledge pledge = c.currency == Currency::Soft ? Common::Pledge::Soft : Common::Pledge::Hard;
    if (c.label) {
      EXPECT_GT(Flights().ActiveIcons(pledge), 0);
      EXPECT_EQ(LabelTexts(), std::vector<std::string>{c.label});
    } else {
      EXPECT_EQ(Flights().ActiveIcons(pledge), 0);
      EXPECT_EQ(Flights().ActiveLabels(), 0);
    }
  }
  // The way back divides by ten: 70 becomes 7, the amount the last case started from.
  GameProgress().SetMoney(Currency::Hard, 70);
  body->SubMoneyHard();
  EXPECT_EQ(GameProgress().GetMoney(Currency::Hard), 7);
}

TEST_F(MenuBodyCheatsTest, ResettingTheHeaderBarPutsEveryNotchAdapterBackInItsFirstPlace) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  Frames(30);
  // An inactive one too: a screen that is closed now comes back in its first place.
  const auto adapters = engine::FindObjectsOfType<Common::UI::RectTransformNotchAdapter>(true);
  ASSERT_FALSE(adapters.empty());  // the header carries one
  // Both axes are moved off the default first. Without this shift a reset that did nothing, or
  // that restored just one axis, could still pass.
  for (auto* adapter : adapters) {
    auto* rect = adapter->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    rect->SetAnchoredPosition(adapter->DefaultAnchoredPosition() + engine::Vector2{13, -40});
  }
  body->ResetHeaderBar();
  for (auto* adapter : adapters) {
    const engine::Vector2 at =
        adapter->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_EQ(at.x, adapter->DefaultAnchoredPosition().x) << adapter->gameObject()->name();
    EXPECT_EQ(at.y, adapter->DefaultAnchoredPosition().y) << adapter->gameObject()->name();
  }
}

TEST_F(MenuBodyCheatsTest, MoneyThatTenTimesWouldLeaveItsRangeStaysAsItIs) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  // Lets any flight left from start-up land, because the test later expects no active labels at
  // all.
  Frames(600);
  // Soft money is a double: ten times this is infinite. Hard money is read back as an int.
  GameProgress().SetMoney(Currency::Soft, 1e308);
  body->AddMoneySoft();
  EXPECT_EQ(GameProgress().GetMoney(Currency::Soft), 1e308);
  // Ten times this is 3000000000, above the int maximum of 2147483647, although the product would
  // fit a double without loss.
  GameProgress().SetMoney(Currency::Hard, 300000000);
  body->AddMoneyHard();
  EXPECT_EQ(GameProgress().GetMoney(Currency::Hard), 300000000);
  // One warning for each refused currency. The count is taken before the last call below, which is
  // accepted.
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "times 10 is out of range; it stays as it is"), 2);
  EXPECT_EQ(Flights().ActiveLabels(), 0);
  // The largest that fits still grows.
  GameProgress().SetMoney(Currency::Hard, 214748364);
  // 214748364 times 10 is 2147483640, just 7 under the int maximum. One coin more would give
  // 2147483650 and no longer fit, so this pins the exact edge of the accepted range.
  body->AddMoneyHard();
  EXPECT_EQ(GameProgress().GetMoney(Currency::Hard), 2147483640);
}

TEST_F(MenuBodyCheatsTest, StepCountsAndVibrationPowersOutsideTheirRangeDoNothing) {
  // Platform, SDK level and vibrator are set up before the game starts, so that the whole run sees
  // the same Android phone.
  engine::Application::info().platform = engine::RuntimePlatform::Android;
  engine::Settings::Set("AndroidSdkLevel", "30");
  Platform::VibratorService& phone = Platform::VibratorService::Install({true, true});
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  Gameplay::Building* building = Gameplay::GameplayController::Instance()->CurrentBuilding();
  ASSERT_NE(building, nullptr);
  const std::string name = building->Name();
  // Steps are compared with this starting value and not with zero, so the test does not depend on
  // how far the building is after start-up.
  const int start = GameProgress().GetBuildingStep(name);
  for (int count : {0, -3}) {
    body->AddSteps(count);
    EXPECT_EQ(GameProgress().GetBuildingStep(name), start) << count;
  }
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Cheats: AddSteps needs a step count above 0"), 2);
  body->AddSteps(5);
  EXPECT_EQ(GameProgress().GetBuildingStep(name), start + 5);

  // Drops whatever was requested up to here, so that the requests counted below come from the
  // Vibrate calls of this test.
  phone.ClearRequests();
  // NaN needs its own case: every ordered comparison with it is false, so a check for "below 0 or
  // above 1" alone would let it through.
  for (float power : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) body->Vibrate(power);
  EXPECT_TRUE(phone.Requests().empty());
  EXPECT_EQ(LogCount(engine::LogLevel::Warning, "Cheats: Vibrate needs a power within 0..1"), 3);
  body->Vibrate(0.5f);
  ASSERT_EQ(phone.Requests().size(), 1u);
  EXPECT_EQ(phone.Requests()[0].timings, std::vector<int64_t>{100});
  ASSERT_EQ(phone.Requests()[0].amplitudes.size(), 1u);
  // Half of Android's top amplitude of 255 is 127.5. The tolerance of 1 accepts it rounded either
  // way, to 127 or 128.
  EXPECT_NEAR(phone.Requests()[0].amplitudes[0], 128, 1);
}

// A body of its own beside a music controller on three tracks: with two, the previous and the next track
// would be the same one.
class CheatsMusicTest : public mvtest::WorldTest {};

TEST_F(CheatsMusicTest, PrevSongPlaysThePreviousTrackAndNextSongTheNextAndTheBodyNamesIt) {
  // Makes the test's own asset folder a resource root. The tracks and the controller's description
  // are written before the first call to Instance(), and the playlist size of 3 confirms that they
  // were picked up.
  engine::Resources::AddRoot((assetsDir / "Resources").string());
  for (const char* name : {"A", "B", "C"})
    WriteAsset(std::string("Resources/Tracks/") + name + ".wav", mvtest::ConstantWave(2.f, 0.1f));
  WriteAsset("Resources/Gameplay/MusicController.json", R"({"gameObject": {"name": "Music", "components": [
      {"type": "Gameplay.MusicController", "playList": ["Tracks/A", "Tracks/B", "Tracks/C"]}]}})");
  Gameplay::MusicController* music = Gameplay::MusicController::Instance();
  ASSERT_EQ(music->PlayList().size(), 3u);
  // The id 5 ties the cheat body's song field to the text component on the same object, so the
  // test can read the shown name straight from that component.
  WriteAsset("Resources/Test/Cheats.json", R"({"gameObject": {"name": "Cheats", "rect": true, "components": [
      {"type": "Engine.UI.Text", "id": 5}, {"type": "UI.Menu.MenuBodyCheats", "activeSongText": 5}]}})");
  engine::GameObject* go = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Test/Cheats"));
  ASSERT_NE(go, nullptr);
  MenuBodyCheats* body = go->GetComponent<MenuBodyCheats>();
  engine::Text* song = go->GetComponent<engine::Text>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->activeSongText(), song);

  const auto& list = music->PlayList();
  music->SetActiveTrack(list[1].get());
  struct Case {
    bool previous;
    const char* track;
  };
  // The cases form one chain, each starting from the track the last one left, so their order
  // matters. From B, previous gives A, and previous again wraps round to C. Next then wraps to A
  // and goes on to B and C. Both ends of the list are crossed once.
  for (const Case& c :
       {Case{true, "A"}, Case{true, "C"}, Case{false, "A"}, Case{false, "B"}, Case{false, "C"}}) {
    c.previous ? body->PrevSong() : body->NextSong();
    ASSERT_NE(music->ActiveTrack(), nullptr);
    EXPECT_EQ(music->ActiveTrack()->name(), c.track) << (c.previous ? "previous" : "next");
    EXPECT_EQ(song->text(), c.track);
  }
}

TEST_F(MenuBodyCheatsTest, PromotionsWithAnEndFinishAMinuteLaterAndForeverOnesAreLeftAlone) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  auto& products = Gameplay::ShopController::Instance()->ProductEntities();
  // Start times are stored by position and compared by the same index after the cheat, which
  // relies on the product list keeping its order.
  std::vector<int> before;
  int finite = 0, forever = 0;
  for (auto& p : products) {
    before.push_back(p.PromoStartTime());
    (p.PromoDuration() < 2592001 ? finite : forever)++;
  }
  // Both kinds must occur in the shipped shop, or one branch of the loop below would check
  // nothing.
  ASSERT_GT(finite, 0);
  ASSERT_GT(forever, 0);
  const double now = Data::SyncTime::SyncedTime();
  body->AlmostFinalizeShopPromos();
  for (size_t i = 0; i < products.size(); ++i) {
    auto& p = products[i];
    SCOPED_TRACE(p.Id());
    if (p.PromoDuration() >= 2592001) {
      EXPECT_EQ(p.PromoStartTime(), before[i]);
      continue;
    }
    // The tolerance of one second leaves room for the time that passes between reading the clock
    // above and the cheat's own reading.
    EXPECT_NEAR(p.PromoFinishTime(), now + 60, 1);
    EXPECT_TRUE(p.IsPromoting());
  }
  // 372 frames of a sixth of a second make 62 seconds, which is past the 60-second end even with
  // the one second of tolerance added.
  Frames(62 * 6, 1.f / 6);
  for (auto& p : products) {
    if (p.PromoDuration() < 2592001) {
      EXPECT_FALSE(p.IsPromoting()) << p.Id();
    }
  }
}

TEST_F(MenuBodyCheatsTest, TheDailyTokenIsDueAtOnceAndBoostCooldownsAndTemporalBoostsGo) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  // The token is first put an hour into the future. Were it already due, the check after the reset
  // would prove nothing.
  GameProgress().SetDailyBoostNextTime(Data::SyncTime::SyncedTime() + 3600);
  body->ResetDailyBoostTime();
  EXPECT_EQ(GameProgress().DailyBoostNextTime(), -1);
  EXPECT_LE(GameProgress().DailyBoostNextTime(), Data::SyncTime::SyncedTime());

  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  ASSERT_TRUE(boosts->TryGet(Data::BoostType::IncomeRate, usage));
  // One use through ads starts the cooldown, and the assertion below confirms it, so the later
  // change can be put down to the cheat.
  usage->Use(Common::Pledge::Ads, 1);
  ASSERT_FALSE(usage->IsActivatable(Common::Pledge::Ads));
  body->ResetBoostsAdsCooldown();
  EXPECT_TRUE(usage->IsActivatable(Common::Pledge::Ads));
  EXPECT_EQ(usage->GetCount(Common::Pledge::Ads), 1);  // the counts stay

  // Any boost of this type will do; the loop keeps the last match. It is activated for free, so
  // this part does not depend on the ads cooldown handled above.
  Data::Boosts::Boost* rate = nullptr;
  for (Data::Boosts::Boost* b : boosts->All())
    if (b->Type() == Data::BoostType::IncomeRate) rate = b;
  ASSERT_NE(rate, nullptr);
  ASSERT_TRUE(boosts->Activate(rate, Common::Pledge::Free));
  ASSERT_FALSE(GameProgress().TemporalBoosts().empty());
  body->RemoveTemporalBoosts();
  EXPECT_TRUE(GameProgress().TemporalBoosts().empty());
}

TEST_F(MenuBodyCheatsTest, OfflineIncomeOfTheFullBankOpensItsDialogAndEveryBuildingCanBeOwned) {
  MenuBodyCheats* body = StartCheats();
  ASSERT_NE(body, nullptr);
  body->AddSteps(40);  // a building that earns
  Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
  // The amount is worked out before the dialog opens, from the same building state the cheat will
  // see. The check that it exceeds 1 rules out a match between two zeros.
  const double expected = income->GetIncomeForDuration(income->FullOfflineTime(), Gameplay::Rate::Offline);
  ASSERT_GT(expected, 1);
  body->GetOfflineIncome();
  // The dialog need not exist as soon as the call returns, so the test steps up to 120 times until
  // its instance appears.
  ASSERT_TRUE(StepUntil([] { return UI::Modals::BonusOfflineIncomeModal::Instance() != nullptr; }, 120));
  EXPECT_DOUBLE_EQ(UI::Modals::BonusOfflineIncomeModal::Instance()->BonusAmount(), expected);

  body->OwnAllBuildings();
  std::set<std::string> owned(GameProgress().OwnedBuildings().begin(), GameProgress().OwnedBuildings().end());
  for (const auto* info : Data::Buildings::Instance()->All())
    EXPECT_EQ(owned.count(info->Name()), 1u) << info->Name();
  // A set drops duplicates, so equal sizes mean that no name is listed twice. This matters for the
  // building owned since the start, which the cheat must not add again.
  EXPECT_EQ(owned.size(), GameProgress().OwnedBuildings().size());
}

}  // namespace
