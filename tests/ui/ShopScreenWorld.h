// A screen world for the shop's screens: the progress on a three-building catalogue, the boosts
// controller, the shipped translations, five boosts and a catalogue of products with price tiers and
// descriptions sold by the store stand-in, and the helpers to open the shop and read a button. Offline:
// the back-end and the balance table are pointed at a port that refuses.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "foundation/InitFramework.h"
#include "foundation/NumberFormat.h"
#include "gameplay/BoostsController.h"
#include "gameplay/ShopController.h"
#include "platform/InAppStore.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/ScreenTest.h"

namespace mvtest {

// Tests derive from this and call StartShop once their data is in place. SetUp only writes files
// and settings, which leaves room to replace the products with Catalogue or to choose a language
// with Device before anything is loaded.
class ShopScreenWorld : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The application info is shared by the process and Device changes it, so the language is kept
    // here and put back in TearDown.
    language_ = engine::Application::info().systemLanguage;
    CopyShippedAsset("Resources/translations.txt");
    // Small round figures that are easy to check by hand: the player starts with 1000 soft and 10
    // hard money, and the one element listed has a price base of 1 and a profit of 2.
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "moneySoftInitial": 1000,
      "moneyHardInitial": 10, "bankRate": 0.5,
      "bankTime": {"value": {"Base": 3600, "Rate": 2, "Delta": 0},
                   "upgradePrice": {"Base": 100, "Rate": 1, "Delta": 0}, "upgradesCount": 3},
      "buildingIncomeRates": [2, 3, 4],
      "buildings": [{"name": "towerbase",
        "elements": [{"element": "Data/Elements/Stone", "price": {"Base": 1, "Rate": 1, "Delta": 0}, "profit": 2}]}]})");
    WriteAsset("Resources/Data/Progress.json", R"({"type": "Data.Progress", "version": 7})");
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    WriteAsset("Resources/Data/Elements/Stone.json", R"({"type": "Data.Element"})");
    // Three buildings with one element each and different step counts, 12, 5 and 10, so they can
    // be told apart.
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 5}]},
      {"scene": "spire", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 10}]}]})");
    WriteAsset("Resources/Data/UserController.json", R"({"type": "Data.UserController"})");
    WriteAsset("Resources/Gameplay/BoostsController.json",
               R"({"gameObject": {"name": "BoostsController", "components": [
                   {"type": "Gameplay.BoostsController", "boostTypes": []}]}})");
    WriteAsset("Resources/Data/Boosts/Gems.json", R"({"type": "Data.Boosts.MoneyHard", "amount": 50})");
    // Infinity is not part of standard JSON, so this relies on the engine's reader accepting it.
    // It makes the boost one that does not run out, unlike NoAdsDay below with its 86400 seconds.
    WriteAsset("Resources/Data/Boosts/NoAds.json",
               R"({"type": "Data.Boosts.RemoveAds", "duration": Infinity})");
    WriteAsset("Resources/Data/Boosts/Double.json",
               R"({"type": "Data.Boosts.IncomeRate", "duration": 300, "rate": 2})");
    WriteAsset("Resources/Data/Boosts/Bank.json",
               R"({"type": "Data.Boosts.OfflineIncome", "duration": 600, "addDuration": 3600})");
    WriteAsset("Resources/Data/Boosts/NoAdsDay.json",
               R"({"type": "Data.Boosts.RemoveAds", "duration": 86400})");
    offline_ = std::make_unique<RefusingPort>();
    const std::string refused = std::to_string(offline_->Port());
    PointBackendAt(offline_->Port());
    engine::Settings::Set("BalanceTableUrl", "http://127.0.0.1:" + refused + "/balance");
    // Covers the differing kinds of product: a single boost with a description, one marked as not
    // consumable, and a bundle of three boosts with a promotion of 172800 seconds, which is two
    // days. Two of them share a price tier.
    Catalogue(R"([
      {"id": "gems", "content": ["Data/Boosts/Gems"], "storePrice": 1.99, "priceTier": 2,
       "description": "Test_Description_Half"},
      {"id": "no_ads", "content": ["Data/Boosts/NoAds"], "consumable": false, "storePrice": 2.99, "priceTier": 3},
      {"id": "bundle", "content": ["Data/Boosts/Double", "Data/Boosts/Bank", "Data/Boosts/NoAdsDay"],
       "storePrice": 1.99, "priceTier": 2, "promoDuration": 172800}])");
  }
  // The number format is refreshed after the culture is cleared, so it does not keep the one a
  // test chose. The port goes last, after requests have been shut down.
  void TearDown() override {
    engine::Application::info().systemLanguage = language_;
    engine::Settings::Set("Culture", "");
    Common::NumberFormat::Refresh();
    engine::Http::Shutdown();
    ScreenTest::TearDown();
    offline_.reset();
  }

  // Takes a complete JSON array and pastes it in unchanged. Each call overwrites the whole file,
  // so the products from SetUp do not remain beside the new ones.
  void Catalogue(const std::string& products) {
    WriteAsset("Resources/Gameplay/ShopController.json",
               R"({"type": "Gameplay.ShopController", "iapInfos": )" + products + "}");
  }
  // The device's language (the store's texts) and culture (the game's numbers).
  void Device(const std::string& language) {
    engine::Application::info().systemLanguage = language;
    engine::Settings::Set("Culture", language);
    // Must follow the culture setting, or numbers would still be written in the previous format.
    Common::NumberFormat::Refresh();
  }
  // The progress loaded from the data folder, the boosts controller and the shop with its store open.
  Data::Progress& StartShop() {
    // The order matters: the progress has to be initialised and have a current state before the
    // boosts controller receives it, and the shop opens last. EXPECT is used because ASSERT needs
    // a function that returns void.
    Data::Progress* p = Data::Progress::Instance();
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Common::InitFramework::IsInitialized(p) && p->CurrentState(); }));
    Gameplay::BoostsController::Instance()->Init(p);
    Shop().Init();
    return *p;
  }
  static Gameplay::ShopController& Shop() { return *Gameplay::ShopController::Instance(); }
  // The id must be in the catalogue the shop was started with. The result refers to the shop's own
  // entry, so it follows later changes to it.
  static Gameplay::ShopController::ProductEntity& Product(const std::string& id) {
    Gameplay::ShopController::ProductEntity* p = nullptr;
    EXPECT_TRUE(Shop().TryGet(id, p)) << id;
    return *p;
  }

  // Kept as a member so that the port goes on refusing for the whole test.
  std::unique_ptr<RefusingPort> offline_;
  std::string language_;
};

}  // namespace mvtest
