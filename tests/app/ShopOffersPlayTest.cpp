// The shop and the special offers played as a person would, through the one input feed on virtual time,
// from a data folder holding two owned buildings saved by the game's own stores: the Shop tab's prices as
// the store gives them (also in a Russian store), a hard-money pack bought, the starter bundle's offer that
// the third building starts, bought from its HUD button, the shop dialog a reward dialog opens when hard
// money is short, and the remove-ads product that makes a reward's advert choice pay at once. Each result
// is checked in the progress the restarted game reads back, and screenshots of the shop tab, the offer and
// the shop dialog are read back and looked at where the prices and tiles are.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Balance.h"
#include "data/Progress.h"
#include "engine/draw/PngFile.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/Modal.h"
#include "foundation/NumberFormat.h"
#include "gameplay/ShopController.h"
#include "tests/app/ClockServer.h"
#include "tests/app/GamePlayWorld.h"
#include "tests/support/GoldenImage.h"
#include "ui/Modals/ShopModal.h"
#include "ui/Offers/SpecialOffer.h"

namespace {

constexpr const char* kRemoveAds = "com.kelvorin.mirthvale.remove_ads";
constexpr const char* kGemsSmall = "com.kelvorin.mirthvale.gems_small";
constexpr const char* kStarter = "com.kelvorin.mirthvale.starter_pack";
constexpr const char* kShopRows = "Bodies/Shop/Scroll/Viewport/Content/";

class ShopOffersPlayTest : public mvtest::GamePlayWorld {
 protected:
  void SetUp() override {
    language_ = engine::Application::info().systemLanguage;
    GamePlayWorld::SetUp();
  }
  void TearDown() override {
    engine::Application::info().systemLanguage = language_;
    engine::Settings::Set("Culture", "");
    Common::NumberFormat::Refresh();
    GamePlayWorld::TearDown();
  }
  void Configure() override {
    GamePlayWorld::Configure();
    engine::Settings::Set("StoreCurrency", storeCurrency_);
  }
  void Device(const std::string& language, const std::string& storeCurrency) {
    engine::Application::info().systemLanguage = language;
    engine::Settings::Set("Culture", language);
    Common::NumberFormat::Refresh();
    storeCurrency_ = storeCurrency;
    engine::Settings::Set("StoreCurrency", storeCurrency_);
  }
  bool Start(App::ScriptedPlayer& player) {
    // What opens by itself at start (a calendar event's greeting) is closed with the back key.
    return GamePlayWorld::Start(player) && Play(player, "wait 1s") && CloseDialogs(player);
  }
  // A first run that takes the second building and lets the local store write it, then a restart.
  void TwoBuildingsOnDisk(App::ScriptedPlayer& player) {
    ASSERT_TRUE(Start(player));
    const std::vector<std::string> names = CatalogueNames(2);
    ASSERT_EQ(names.size(), 2u);
    GameProgress().OwnBuilding(names[1]);
    const std::string bonus = Dialog("BonusNewBuildingModal");
    ASSERT_TRUE(
        Play(player, "wait 500ms\ntap " + bonus + "/Window/Close\nwait-gone " + bonus + " 5s\nwait 3s"));
    Restart();
  }
  // The row of a product in the Shop tab, by its place in the catalogue.
  static std::string Row(const std::string& productId) {
    int i = 0;
    for (const auto& p : Gameplay::ShopController::Instance()->ProductEntities()) {
      if (p.Id() == productId) return kShopRows + ("[" + std::to_string(i) + "]");
      ++i;
    }
    return "(none)";
  }
  // The object name of the open dialog whose own name starts so ("BonusNewBuildingModal(2)"), once it is on
  // the stack: others (a greeting, a toast) may lie under or over it.
  std::string Dialog(const std::string& kind) {
    std::string found;
    StepUntil(
        [&] {
          for (auto* d : Common::UI::Modal<>::Stack())
            if (d->Self()->gameObject()->name().rfind(kind + "(", 0) == 0)
              found = d->Self()->gameObject()->name();
          return !found.empty();
        },
        600);
    EXPECT_FALSE(found.empty()) << kind << " did not open";
    return found;
  }
  static double Hard(Data::Progress& p) { return p.GetMoney(Common::Currency::Hard); }
  // The screenshot the player took, read back from its file.
  engine::RgbaImage Shot(const std::string& name) { return mvtest::ReadTestOutput(name + ".png"); }
  // Where an object's centre is in a screenshot (its rows run from the top).
  static engine::Vector2 PixelOf(const std::string& path) {
    engine::Vector2 at{};
    engine::GameObject* go = App::ScriptedPlayer::Find(path);
    EXPECT_NE(go, nullptr) << path;
    if (go) App::ScriptedPlayer::ScreenPointOf(go, at);
    return at;
  }
  // The colour at a screen point (from the lower left) of a picture drawn top row first.
  static engine::Rgba8 ColourAt(const engine::RgbaImage& image, engine::Vector2 p) {
    return image.Get(static_cast<int>(p.x), image.height() - 1 - static_cast<int>(p.y));
  }
  static bool IsGreen(engine::Rgba8 c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40; }

  std::string language_;
  std::string storeCurrency_;
};

TEST_F(ShopOffersPlayTest, PricesPacksTheStarterOfferTheShopDialogAndNoMoreAdverts) {
  App::ScriptedPlayer first;
  TwoBuildingsOnDisk(first);
  App::ScriptedPlayer player({.screenshotDir = mvtest::TestOutputPath("")});
  ASSERT_TRUE(Start(player));
  ASSERT_EQ(GameProgress().OwnedBuildings().size(), 2u);

  // The Shop tab, with every price as the store gave it.
  ASSERT_TRUE(Play(player, "tap Tabs/Shop\nwait 1s"));
  std::string checks;
  for (const auto& p : Gameplay::ShopController::Instance()->ProductEntities())
    checks += "expect-text " + Row(p.Id()) + "/Buy/Price " + p.PriceText() + "\n";
  ASSERT_TRUE(Play(player, checks + "expect-text " + Row(kStarter) + "/Buy/Price $1.99\n" + "expect-text " +
                               Row(kStarter) + "/Discount/OldPrice $3.98\n" + "screenshot shop-tab"));
  {
    const engine::RgbaImage shot = Shot("shop-tab");
    ASSERT_GT(shot.width(), 0);
    // The price buttons are where their rows put them, in the buy colour.
    for (const char* id : {kRemoveAds, kGemsSmall}) {
      engine::Vector2 at = PixelOf(Row(id) + "/Buy");
      at.x -= 100;  // off the price's letters
      EXPECT_TRUE(IsGreen(ColourAt(shot, at))) << id;
    }
  }

  // A hard-money pack: hard money rises, in the saved progress too.
  const double hard = Hard(GameProgress());
  ASSERT_TRUE(Play(player, "tap " + Row(kGemsSmall) + "/Buy\nwait 2s"));
  CloseDialogs(player);
  const double packed = Hard(GameProgress());
  EXPECT_GT(packed, hard);

  // The third building starts the starter bundle's promotion: its HUD button comes.
  const std::vector<std::string> names = CatalogueNames(4);
  ASSERT_EQ(names.size(), 4u);
  GameProgress().OwnBuilding(names[2]);
  const std::string third = Dialog("BonusNewBuildingModal");
  CloseDialogs(player, third);
  ASSERT_TRUE(Play(player, "wait 500ms\ntap " + third + "/Window/Close\nwait-gone " + third +
                               " 5s\nwait-for Offers/StarterOffer/Button 5s\nwait 1s"));
  CloseDialogs(player);
  ASSERT_TRUE(Play(player, "tap Offers/StarterOffer/Button"));
  const std::string dialog = Dialog("SpecialOfferModal");
  ASSERT_TRUE(Play(player, "wait-for " + dialog + "/Window/Buy 5s\nwait 1s\nexpect-text " + dialog +
                               "/Window/Buy/Price $1.99\nscreenshot offer-dialog"));
  Gameplay::ShopController::ProductEntity* starter = nullptr;
  ASSERT_TRUE(Gameplay::ShopController::Instance()->TryGet(kStarter, starter));
  EXPECT_TRUE(starter->IsPromoting());
  auto* offer = App::ScriptedPlayer::Find(dialog)->GetComponent<UI::SpecialOffer>();
  ASSERT_NE(offer, nullptr);
  ASSERT_EQ(offer->Tiles().size(), starter->Content().size());
  {
    const engine::RgbaImage shot = Shot("offer-dialog");
    // Each tile stands where the layout put it, in the tiles' colour, apart from the window's.
    const engine::Rgba8 window = ColourAt(shot, PixelOf(dialog + "/Window/Title") + engine::Vector2{0, 80});
    for (UI::OfferContent* tile : offer->Tiles()) {
      engine::Vector2 at{};
      ASSERT_TRUE(App::ScriptedPlayer::ScreenPointOf(tile->gameObject(), at));
      const engine::Rgba8 c = ColourAt(shot, at + engine::Vector2{0, -160});
      EXPECT_NE(c.r + c.g + c.b, window.r + window.g + window.b) << tile->Boost()->name();
    }
    EXPECT_TRUE(IsGreen(ColourAt(shot, PixelOf(dialog + "/Window/Buy") + engine::Vector2{-200, 0})));
  }
  ASSERT_TRUE(Play(player, "tap " + dialog + "/Window/Buy\nwait 2f"));
  EXPECT_TRUE(starter->IsPromoFinished());
  engine::GameObject* bought = App::ScriptedPlayer::Find(dialog + "/Window/Bought");
  ASSERT_NE(bought, nullptr);
  EXPECT_TRUE(bought->activeSelf()) << "the panel shows its not-available objects";
  ASSERT_TRUE(Play(player, "wait-gone " + dialog + " 5s\nwait-gone Offers/StarterOffer/Button 5s\nwait 2s"));
  CloseDialogs(player);

  // A reward dialog's hard-money choice with too little hard money opens the shop dialog; a purchase there
  // closes it.
  GameProgress().SetMoney(Common::Currency::Hard, 0);
  GameProgress().OwnBuilding(names[3]);
  const std::string fourth = Dialog("BonusNewBuildingModal");
  CloseDialogs(player, fourth);
  ASSERT_TRUE(Play(player, "wait 500ms\ntap " + fourth + "/Window/Hard"));
  const std::string shop = Dialog("ShopModal");
  ASSERT_TRUE(Play(player, "wait-for " + shop + "/Window/Packs/[0]/Buy 5s\nwait 1s\nscreenshot shop-dialog"));
  ASSERT_NE(UI::Modals::ShopModal::Instance(), nullptr);
  {
    const engine::RgbaImage shot = Shot("shop-dialog");
    EXPECT_TRUE(IsGreen(ColourAt(shot, PixelOf(shop + "/Window/Packs/[0]/Buy") + engine::Vector2{-100, 0})));
  }
  ASSERT_TRUE(Play(player, "tap " + shop + "/Window/Packs/[0]/Buy\nwait-gone " + shop + " 5s\nwait 2s"));
  EXPECT_GT(Hard(GameProgress()), 0);
  CloseDialogs(player, fourth);
  ASSERT_TRUE(
      Play(player, "tap " + Dialog("BonusNewBuildingModal") + "/Window/Close\nwait-gone " + fourth + " 5s"));

  // The remove-ads product: a reward's advert choice pays at once, without a video.
  CloseDialogs(player);
  ASSERT_TRUE(Play(player, "tap Tabs/Shop\nwait 1s\ntap " + Row(kRemoveAds) + "/Buy\nwait 2s"));
  CloseDialogs(player);
  Gameplay::ShopController::ProductEntity* noAds = nullptr;
  ASSERT_TRUE(Gameplay::ShopController::Instance()->TryGet(kRemoveAds, noAds));
  EXPECT_EQ(noAds->PurchaseCount(), 1);
  const double soft = GameProgress().GetMoney(Common::Currency::Soft);
  const std::vector<std::string> more = CatalogueNames(5);
  ASSERT_EQ(more.size(), 5u);
  GameProgress().OwnBuilding(more[4]);
  const double bonus = (*Data::Balance::Instance())[more[4]].StartBonusSoft();
  const std::string fifth = Dialog("BonusNewBuildingModal");
  CloseDialogs(player, fifth);
  ASSERT_TRUE(Play(player, "wait 500ms\ntap " + fifth + "/Window/Ads\nwait-gone " + fifth + " 5s"));
  EXPECT_GE(GameProgress().GetMoney(Common::Currency::Soft) - soft, 2 * bonus);
  EXPECT_EQ(LogCount("AdsWrapper: Showing"), 0);
  ASSERT_TRUE(Play(player, "wait 3s"));

  // All of it read back from the disk by the restarted game.
  Restart();
  Data::Progress* saved = Data::Progress::Instance();
  ASSERT_TRUE(StepUntil([&] { return Common::InitFramework::IsInitialized(saved); }, 600));
  EXPECT_GE(Hard(*saved), packed - hard);
  std::vector<std::string> running;
  for (const auto& b : saved->TemporalBoosts()) running.push_back(b.name);
  for (const char* boost : {"IncomeRateDouble", "OfflineIncomeHour", "RemoveAdsDay", "RemoveAdsForever"})
    EXPECT_NE(std::find(running.begin(), running.end(), boost), running.end()) << boost;
}

TEST_F(ShopOffersPlayTest, ARussianStoreShowsRoublesWithoutTheirZeroFraction) {
  Device("Russian", "RUB");
  App::ScriptedPlayer player({.screenshotDir = mvtest::TestOutputPath("")});
  ASSERT_TRUE(Start(player));
  ASSERT_TRUE(Play(player,
                   "tap Tabs/Shop\nwait 1s\n"
                   "expect-text " +
                       Row(kStarter) +
                       "/Buy/Price 149\u00a0\u20bd\n"
                       "expect-text " +
                       Row(kGemsSmall) +
                       "/Buy/Price 75\u00a0\u20bd\n"
                       "expect-text " +
                       Row(kStarter) +
                       "/Discount/Percentage -50\u00a0%\n"
                       "screenshot shop-tab-ru"));
  EXPECT_GT(Shot("shop-tab-ru").width(), 0);
}

}  // namespace
