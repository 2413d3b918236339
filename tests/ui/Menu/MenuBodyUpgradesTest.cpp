/*
 * Plays the upgrade rows inside the booted game and checks what they show, charge and store. The
 * fixture boots the game, silences income and opens the tab; the tests then set levels and money
 * through GameProgress and read the rows back. Purchases go in by a tap on a button or by a direct
 * call on the row, which also reaches the row's own refusals. Time is moved by hand, so an hour's
 * cooldown passes in one call. A second fixture swaps the balance before booting and adds rows
 * that sell for hard money.
 */
#include "ui/Menu/MenuBodyUpgrades.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/SyncTime.h"
#include "engine/core/Resources.h"
#include "engine/io/Json.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "foundation/Extensions.h"
#include "foundation/Modal.h"
#include "gameplay/IncomeController.h"
#include "tests/ui/GameScreenWorld.h"
#include "tests/ui/SavedBonusHooks.h"
#include "tests/ui/ScriptedAds.h"
#include "ui/Menu/MenuBodyRowUpgrade.h"
#include "ui/Modals/BonusModal.h"

namespace {

using Common::Currency;
using Common::UpgradeType;
using UI::Menu::MenuBodyRowUpgrade;
using UI::Menu::MenuBodyUpgrades;

// The Upgrades tab of the shipped game on a fresh data folder, open; the income stopped so only the test
// and the rows move money.
class MenuBodyUpgradesTest : public mvtest::GameScreenWorld {
 protected:
  void SetUp() override {
    GameScreenWorld::SetUp();
    Boot();
  }
  // The ads object is a member of the fixture, so it is taken out of the locator before the
  // fixture and its address go away.
  void TearDown() override {
    Common::AdsWrapperLocator::Unregister(&ads);
    GameScreenWorld::TearDown();
  }
  // Also called a second time by the restart test, where it replaces body with the new tab. A
  // failed ASSERT in here returns from Boot only, so a test that calls it directly runs on.
  void Boot() {
    ASSERT_NE(StartGame(), nullptr);
    // Money is compared to the exact amount after a purchase, so income arriving between two reads
    // would break those checks.
    Gameplay::IncomeController::Instance()->gameObject()->SetActive(false);
    // Waits for the modal stack to empty, so no window is still open when the tests tap the rows.
    ASSERT_TRUE(StepUntil([] { return Common::UI::Modal<>::Stack().empty(); }, 600));
    GameMenu()->SelectTab(UI::Menu::Menu::TabType::Upgrades);
    Frames(30);
    body = GameMenu()->GetBody<MenuBodyUpgrades>(UI::Menu::Menu::TabType::Upgrades);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->Rows().size(), 2u);
  }
  // Adds the difference to the present balance, so the same call can raise or lower it: with 200
  // in hand, SetSoft(0) adds -200.
  void SetSoft(double v) {
    GameProgress().AddMoney(Currency::Soft, v - GameProgress().GetMoney(Currency::Soft));
  }
  void SetLevel(UpgradeType type, int level) {
    if (type == UpgradeType::ActiveIncome)
      GameProgress().SetMoneySoftIncrementLevel(level);
    else
      GameProgress().SetBankTimeLevel(level);
  }
  // Asks for activeInHierarchy, so a button under a hidden parent counts as not shown, and so does
  // a null one.
  static bool Shown(engine::Button* b) { return b && b->gameObject()->activeInHierarchy(); }
  // The true argument includes inactive objects, which is needed for parts such as Done and
  // Cooldown that may be hidden. Gives the first match, or null if the row has none of that name.
  static engine::GameObject* Child(MenuBodyRowUpgrade* row, const std::string& name) {
    for (auto* t : row->gameObject()->GetComponentsInChildren<engine::Transform>(true))
      if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
  }
  // A missing label gives "no Level" or the like, so a failed comparison names the object instead
  // of crashing.
  static std::string Text(MenuBodyRowUpgrade* row, const std::string& object) {
    for (auto* t : row->gameObject()->GetComponentsInChildren<engine::Text>(true))
      if (t->gameObject()->name() == object) return t->text();
    return "no " + object;
  }
  // The clock jumps first and one step follows, so the rows get an update that sees the new time.
  void Advance(double seconds) {
    engine::Clock::Advance(seconds);
    Step(0.1f);
  }

  MenuBodyUpgrades* body = nullptr;
  mvtest::ScriptedAds ads;
  mvtest::SavedBonusHooks savedHooks_;
};

TEST_F(MenuBodyUpgradesTest, TheTabShowsTapIncomeAboveTheBankWithTheirLevels) {
  std::vector<MenuBodyRowUpgrade*> rows = body->Rows();
  EXPECT_EQ(rows[0]->gameObject()->name(), "ActiveIncome");
  EXPECT_EQ(rows[1]->gameObject()->name(), "BankTime");
  EXPECT_LT(rows[0]->transform()->GetSiblingIndex(), rows[1]->transform()->GetSiblingIndex());
  // Taken from the balance, so the expected text follows the data when the number of levels
  // changes.
  const int bankLevels = Data::Balance::Instance()->BankTime().UpgradesCount();
  SetLevel(UpgradeType::BankTime, 3);
  // Read with no frame in between: a level change has to reach the label at once.
  EXPECT_EQ(Text(rows[1], "Level"), "3 / " + std::to_string(bankLevels));
  EXPECT_EQ(rows[1]->CurrentLevel(), 3);
  // The bank's value is shown as a time, its gain in brackets.
  EXPECT_EQ(Text(rows[1], "Change").front(), '(');
  // The title is the track's name in the player's language.
  EXPECT_EQ(Text(rows[0], "Title"), Common::Localizator::s("ActiveIncome"));
}

TEST_F(MenuBodyUpgradesTest, ASoftPurchasePastLevelFiveLocksTheSoftButtonForAnHourAndShowsTheAdvert) {
  MenuBodyRowUpgrade* row = body->Row(UpgradeType::ActiveIncome);
  SetLevel(UpgradeType::ActiveIncome, 5);
  SetSoft(1e12);
  // At level 5: no advert button, no cooldown.
  EXPECT_FALSE(Shown(row->buyAds()));
  EXPECT_TRUE(row->buySoft()->interactable());
  EXPECT_FALSE(row->softTimer()->IsRunning());
  // Read before the tap, because the purchase moves the row on to the price of the next level.
  const double price = row->CalcSoftPrice();
  const double before = GameProgress().GetMoney(Currency::Soft);

  ASSERT_TRUE(Tap(row->buySoft()->gameObject()));
  // The stored stamp is a whole number of seconds, hence the trunc. A purchase at 1000.7 is stored
  // as 1000 and its cooldown ends at 4600, not 4600.7.
  const double stamp = std::trunc(Data::SyncTime::SyncedTime());
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), 6);
  EXPECT_DOUBLE_EQ(GameProgress().GetMoney(Currency::Soft), before - price);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeTime::ActiveIncome"), static_cast<int>(stamp));
  // Level 6: the advert way shows and the soft price is locked with its countdown.
  EXPECT_TRUE(Shown(row->buyAds()));
  EXPECT_FALSE(row->buySoft()->interactable());
  EXPECT_TRUE(row->softTimer()->IsRunning());
  EXPECT_DOUBLE_EQ(row->softTimer()->FinishTime(), stamp + 3600);
  // Gives the countdown time to appear before its object and scale are checked.
  Frames(70);
  EXPECT_TRUE(Child(row, "Cooldown")->activeInHierarchy());
  // The money that comes in meanwhile refreshes the row, and the countdown stays where it is.
  SetSoft(2e12);
  Frames(2);
  // A full scale two frames after the refresh shows that the countdown did not start its
  // appearance again.
  EXPECT_FLOAT_EQ(Child(row, "Cooldown")->transform()->localScale().x, 1);
  // A tap on the locked button buys nothing.
  row->BuyWithSoft();
  // The direct call goes past the locked button, so the refusal has to come from the row itself.
  EXPECT_EQ(GameProgress().MoneySoftIncrementLevel(), 6);

  // Stops two seconds short of the end, and the next jump of three goes past it. With a stamp of
  // 1000 and the time at 1003.5 it moves 2594.5, to 4598, where the button must still be locked.
  Advance(stamp + 3600 - Data::SyncTime::SyncedTime() - 2);
  EXPECT_FALSE(row->buySoft()->interactable());
  Advance(3);
  Frames(2);
  EXPECT_FALSE(row->softTimer()->IsRunning());
  EXPECT_TRUE(row->buySoft()->interactable());
  EXPECT_EQ(Text(row, "Price"), Common::Extensions::ToPostfixNotation(row->CalcSoftPrice()));
}

TEST_F(MenuBodyUpgradesTest, TheAdvertButtonShowsPastEachTracksSoftOnlyLevels) {
  struct Case {
    UpgradeType type;
    int level;
    bool ads;
  };
  // Both sides of each track's limit: 5 and 6 for the tap income, 3 and 4 for the bank. The cases
  // run on the same rows in this order, so the last one also checks that the advert button goes
  // away when the level drops from 4 to 0.
  const Case cases[] = {{UpgradeType::ActiveIncome, 5, false},
                        {UpgradeType::ActiveIncome, 6, true},
                        {UpgradeType::BankTime, 3, false},
                        {UpgradeType::BankTime, 4, true},
                        {UpgradeType::BankTime, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Common::UpgradeTypes::Name(c.type) + " " + std::to_string(c.level));
    SetLevel(c.type, c.level);
    MenuBodyRowUpgrade* row = body->Row(c.type);
    EXPECT_EQ(Shown(row->buyAds()), c.ads);
    EXPECT_TRUE(Shown(row->buySoft()));
  }
}

TEST_F(MenuBodyUpgradesTest, AnAdvertPurchaseNeitherStartsNorResetsTheCooldown) {
  // Has to come before the first advert tap, so that the scripted ads receive the request and the
  // test decides when the video ends.
  Common::AdsWrapperLocator::Register(&ads, Shell()->gameObject());
  MenuBodyRowUpgrade* row = body->Row(UpgradeType::BankTime);
  SetLevel(UpgradeType::BankTime, 4);
  ASSERT_TRUE(Tap(row->buyAds()->gameObject()));
  // The row asks for its video under the track's name.
  EXPECT_EQ(ads.places, std::vector<std::string>{"BankTime"});
  ads.Finish();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 5);
  // The key is missing altogether: the advert purchase wrote no stamp at all.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UpgradeTime::BankTime"));
  EXPECT_FALSE(row->softTimer()->IsRunning());

  // After a soft purchase, an advert one leaves the stamp as it was.
  SetSoft(1e12);
  // The bank's level goes 4, 5 by advert, 6 by this purchase, then 7 and 8 by adverts.
  row->BuyWithSoft();
  const int stamp = engine::PlayerPrefs::GetInt("UpgradeTime::BankTime");
  // Moves the time on, so that a stamp written again by the advert purchase would differ from the
  // first one.
  Advance(100);
  row->BuyWithAds();
  ads.Finish();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UpgradeTime::BankTime"), stamp);
  // A video that ends after the tab was rebuilt still grants its level, once.
  row->BuyWithAds();
  // From here only the stored level is read, since row belongs to the set that Refill replaces.
  body->Refill(Gameplay::GameplayController::Instance()->CurrentBuilding());
  Step();
  ads.Finish();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 8);
  // Ending the same video again must find nothing left to grant.
  ads.Finish();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 8);
}

TEST_F(MenuBodyUpgradesTest, AtTheLastLevelNoButtonShowsAndTheMarkDoes) {
  MenuBodyRowUpgrade* row = body->Row(UpgradeType::BankTime);
  SetSoft(1e12);
  // The last level equals the count itself: a track of 20 levels is complete at 20, not at 19.
  SetLevel(UpgradeType::BankTime, row->LevelsCount());
  EXPECT_TRUE(row->IsComplete());
  EXPECT_FALSE(Shown(row->buySoft()));
  EXPECT_FALSE(Shown(row->buyAds()));
  EXPECT_TRUE(Child(row, "Done")->activeSelf());
  EXPECT_FALSE(row->Interactable());
  const int level = GameProgress().BankTimeLevel();
  // Money is plentiful here, so only the finished track can be the reason for the refusal.
  row->BuyWithSoft();
  EXPECT_EQ(GameProgress().BankTimeLevel(), level);
}

TEST_F(MenuBodyUpgradesTest, TheCooldownSurvivesARestart) {
  MenuBodyRowUpgrade* row = body->Row(UpgradeType::ActiveIncome);
  SetLevel(UpgradeType::ActiveIncome, 7);
  SetSoft(1e12);
  row->BuyWithSoft();
  const double finish = row->softTimer()->FinishTime();
  ASSERT_TRUE(row->softTimer()->IsRunning());
  Frames(90);  // the stores write the level
  // The purchase time lives in PlayerPrefs, apart from the level, so it is saved as well before
  // the game starts again.
  engine::PlayerPrefs::Save();

  Boot();
  // The old pointer belongs to the first run; the row is looked up again in the tab that Boot has
  // just stored.
  row = body->Row(UpgradeType::ActiveIncome);
  EXPECT_EQ(row->CurrentLevel(), 8);
  EXPECT_TRUE(row->softTimer()->IsRunning());
  // The same finish time as before means that it was worked out from the saved stamp, not counted
  // afresh from the restart.
  EXPECT_DOUBLE_EQ(row->softTimer()->FinishTime(), finish);
  EXPECT_FALSE(row->buySoft()->interactable());
}

TEST_F(MenuBodyUpgradesTest, TheBadgeCountsTheRowsWhoseNextLevelCanBeBoughtNow) {
  // Starts at -1, a count the rows cannot give, so the 0 below proves that the event was raised.
  int badge = -1;
  body->OnMissedActionsCountChanged().AddListener([&](int n) { badge = n; });
  SetSoft(0);
  EXPECT_EQ(badge, 0);
  SetSoft(1e12);
  EXPECT_EQ(badge, 2);
  EXPECT_EQ(body->InteractablesCount(), 2);
}

// The shipped game with a balance whose bank track has 20 levels and whose hard prices are 12.7 for the bank
// and 0.3 for the tap income, and rows built from the hard-money variant of the row.
class HardUpgradeRowTest : public MenuBodyUpgradesTest {
 protected:
  // Calls GameScreenWorld's SetUp and skips the parent's, which would boot the game before the
  // changed balance is in place.
  void SetUp() override {
    GameScreenWorld::SetUp();
    engine::JsonDocument doc;
    ASSERT_TRUE(engine::Json::Parse(ShippedAsset("Resources/Data/Balance.json"), doc));
    auto& a = doc.GetAllocator();
    // A flat price: with Rate 1 and Delta 0 the tests expect the bank to cost 10 at the start and
    // still 10 at level 9. The members use the document's allocator because the value is moved
    // into that document.
    auto curve = [&](double base) {
      engine::JsonValue v(rapidjson::kObjectType);
      v.AddMember("Base", base, a).AddMember("Rate", 1, a).AddMember("Delta", 0, a);
      return v;
    };
    doc["moneyHardBankTime"] = curve(12.7);
    doc["moneyHardActiveIncome"] = curve(0.3);
    doc["bankTime"]["upgradesCount"] = 20;
    // Has to precede Boot, so that the game starts with these numbers.
    engine::Resources::AddMemory("Data/Balance.json", engine::Json::Write(doc));
    Boot();
    // The tests take hard[0] as the tap income and hard[1] as the bank, so they depend on the
    // order of this list.
    for (UpgradeType type : Common::UpgradeTypes::All) {
      auto* row = engine::Instantiate(engine::Resources::Load<MenuBodyRowUpgrade>("UI/Menu/UpgradeRowHard"),
                                      body->itemsPlace());
      ASSERT_NE(row, nullptr);
      row->Init(body, Gameplay::GameplayController::Instance()->CurrentBuilding(), type);
      hard.push_back(row);
    }
    Frames(2);
  }
  std::vector<MenuBodyRowUpgrade*> hard;
};

TEST_F(HardUpgradeRowTest, AHardRowSellsForWholeHardPricesOnly) {
  MenuBodyRowUpgrade *income = hard[0], *bank = hard[1];
  ASSERT_TRUE(bank->UseHardInsteadSoft());
  // 12.7 by the table costs 10 (whole, then down to a multiple of 5); 0.3 still costs 1.
  EXPECT_EQ(bank->CalcHardPrice(), 10);
  EXPECT_EQ(income->CalcHardPrice(), 1);
  EXPECT_EQ(bank->buyHard()->gameObject()->GetComponentInChildren<engine::Text>(true)->text(), "10");
  // Levels 5 and 9 lie past the bank's soft-only levels and 9 past those of the tap income, where
  // an ordinary row would show its advert button.
  for (int level : {0, 5, 9}) {
    SetLevel(UpgradeType::BankTime, level);
    SetLevel(UpgradeType::ActiveIncome, level);
    for (auto* row : hard) {
      EXPECT_FALSE(Shown(row->buySoft())) << level;
      EXPECT_FALSE(Shown(row->buyAds())) << level;
      EXPECT_TRUE(Shown(row->buyHard())) << level;
    }
  }
  // The loop above left the bank at level 9.
  EXPECT_EQ(Text(bank, "Level"), "9 / 20");

  std::vector<Data::BoostType> shops;
  UI::Modals::BonusHooks::Get().shop = [&](Data::BoostType section) { shops.push_back(section); };
  GameProgress().SetMoney(Currency::Hard, 25);
  // 25 less the price of 10 leaves 15.
  bank->BuyWithHard();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 10);
  EXPECT_DOUBLE_EQ(GameProgress().GetMoney(Currency::Hard), 15);
  // Too little hard money opens the shop's hard-money section and charges nothing.
  GameProgress().SetMoney(Currency::Hard, 5);
  bank->BuyWithHard();
  EXPECT_EQ(GameProgress().BankTimeLevel(), 10);
  EXPECT_DOUBLE_EQ(GameProgress().GetMoney(Currency::Hard), 5);
  // Exactly one entry: the purchase that went through did not open the shop.
  EXPECT_EQ(shops, std::vector<Data::BoostType>{Data::BoostType::MoneyHard});
}

TEST_F(HardUpgradeRowTest, TheLevelTextCountsTheTracksLevels) {
  SetLevel(UpgradeType::BankTime, 3);
  // Read from the tab's ordinary row, whose total has to follow the changed balance.
  EXPECT_EQ(Text(body->Row(UpgradeType::BankTime), "Level"), "3 / 20");
}

}  // namespace
