// The shop tests' world: the income world's progress and boosts, four boost assets and a shop catalogue
// of four products (repeatable hard money, a one-time remove-ads, a two-boost bundle and a product on a
// 100-second promotion), each with a store price.
#pragma once
#include <string>

#include "gameplay/ShopController.h"
#include "tests/gameplay/IncomeWorld.h"

namespace mvtest {

class ShopWorld : public IncomeWorld {
 protected:
  void SetUp() override {
    IncomeWorld::SetUp();
    Boost("Gems", R"({"type": "Data.Boosts.MoneyHard", "amount": 50})");
    Boost("NoAds", R"({"type": "Data.Boosts.RemoveAds", "duration": Infinity})");
    Boost("Double", R"({"type": "Data.Boosts.IncomeRate", "duration": 300, "rate": 2})");
    Boost("Bank", R"({"type": "Data.Boosts.OfflineIncome", "duration": 600, "addDuration": 3600})");
    WriteAsset("Resources/Gameplay/ShopController.json", R"({"type": "Gameplay.ShopController", "iapInfos": [
      {"id": "gems", "content": ["Data/Boosts/Gems"], "storePrice": 0.99},
      {"id": "no_ads", "content": ["Data/Boosts/NoAds"], "consumable": false, "storePrice": 2.99},
      {"id": "bundle", "content": ["Data/Boosts/Double", "Data/Boosts/Bank"], "storePrice": 1.99},
      {"id": "timed", "content": ["Data/Boosts/Double"], "promoDuration": 100}]})");
  }
};

}  // namespace mvtest
