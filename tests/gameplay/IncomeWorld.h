// A world for the income and boost tests on the progress tests' small catalogue: a balance whose towerbase
// pays 2 a second per Stone step and 3 per Wood step (10 Stone and 5 Wood steps built: 35 a second), taps
// worth 5 at level 0, a one-hour bank paid at half rate, and a time server on loopback that answers the
// virtual device clock (the shipped translations, for the texts in log lines;  (so the synced time is the
// device time), for the cases that need a synchronised clock.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/SyncTime.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "gameplay/BoostsController.h"
#include "gameplay/IncomeController.h"
#include "tests/data/ProgressFixture.h"
#include "tests/support/LoopbackServer.h"

namespace mvtest {

class IncomeWorld : public ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    CopyShippedAsset("Resources/translations.txt");
    WriteAsset("Resources/Data/Balance.json", R"({"type": "Data.Balance", "moneySoftInitial": 1000,
      "moneyHardInitial": 10, "bankRate": 0.5,
      "bankTime": {"value": {"Base": 3600, "Rate": 1, "Delta": 0},
                   "upgradePrice": {"Base": 100, "Rate": 1, "Delta": 0}, "upgradesCount": 10},
      "buildingIncomeRates": [2, 3, 4, 5, 6, 7],
      "buildings": [{"name": "towerbase",
        "moneySoftIncrement": {"value": {"Base": 5, "Rate": 1, "Delta": 1},
                               "upgradePrice": {"Base": 1, "Rate": 1, "Delta": 0}, "upgradesCount": 10},
        "elements": [{"element": "Data/Elements/Stone", "price": {"Base": 1, "Rate": 1, "Delta": 0}, "profit": 2},
                     {"element": "Data/Elements/Wood", "price": {"Base": 1, "Rate": 1, "Delta": 0}, "profit": 3}]}]})");
  }
  void TearDown() override {
    engine::Http::Shutdown();
    ProgressWorld::TearDown();
    time_.reset();
  }

  // The progress with towerbase's steps built, and 0 soft money.
  Data::Progress& Built() {
    Data::Progress& p = Model();
    p.SetElementStep("towerbase", Stone(), 10);
    p.SetElementStep("towerbase", Wood(), 5);
    p.SetMoney(Common::Currency::Soft, 0);
    return p;
  }
  // A boost asset under Data/Boosts; write them before the boosts controller exists.
  void Boost(const std::string& name, const std::string& json) {
    WriteAsset("Resources/Data/Boosts/" + name + ".json", json);
  }
  Gameplay::BoostsController* MakeBoosts(const std::string& boostTypes = "[]") {
    WriteAsset("Resources/Gameplay/BoostsController.json",
               R"({"gameObject": {"name": "BoostsController", "components": [
                   {"type": "Gameplay.BoostsController", "boostTypes": )" +
                   boostTypes + "}]}}");
    return Gameplay::BoostsController::Instance();
  }
  Gameplay::IncomeController* MakeIncome() {
    engine::GameObject* go = engine::GameObject::Create("IncomeController");
    return go->AddComponent<Gameplay::IncomeController>();
  }
  // Synchronises the clock with a loopback time server that answers the device time.
  void Sync() {
    if (!time_) {
      time_ = std::make_unique<LoopbackServer>();
      time_->Get("/timestamp.php", [](const httplib::Request&, httplib::Response& res) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", engine::Clock::UtcNow());
        res.set_content(text, "text/plain");
      });
      time_->Start();
      engine::Settings::Set("TimeServerUrl", time_->Url("/timestamp.php"));
    }
    Data::SyncTime::Init();
    ASSERT_TRUE(PumpUntil([] { return Data::SyncTime::IsSynced(); }, 10, 0.f));
  }

  std::unique_ptr<LoopbackServer> time_;
};

}  // namespace mvtest
