// The game analytics on a small tower: a game scene with its conductor, the analytics and the frame-rate
// statistics, the building "towerbase" of a one-step Stone and a two-step Wood, "granary" beside it, and a
// facade that records every call. `Open()` runs the game until the analytics have counted the session.
#pragma once
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "services/Analytics.h"
#include "tests/gameplay/TowerWorld.h"
#include "tests/services/RecordingKit.h"

namespace mvtest {

class AnalyticsWorld : public TowerWorld {
 protected:
  void SetUp() override {
    TowerWorld::SetUp();
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 1},
                                          {"element": "Data/Elements/Wood", "stepsCount": 2}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Glass", "stepsCount": 4}]}]})");
    WriteAsset("Scenes/BuildList.json", R"({"scenes": ["Scenes/Game", "Scenes/Buildings/towerbase",
        "Scenes/Buildings/granary"]})");
    WriteScene("Game",
               {R"({"name": "GameplayController", "components": [{"type": "Gameplay.GameplayController",
        "minLoadingTimeDuration": 0}]})",
                R"({"name": "Analytics", "components": [{"type": "Gameplay.Analytics"}]})",
                R"({"name": "FrameRateStatistics", "components": [
        {"type": "Gameplay.FrameRateStatistics"}]})"});
    WriteScene("Buildings/towerbase",
               {Parts::Building("towerbase", {{"Stone", {10}}, {"Wood", {20}}}, {0, 0, 0}, {2, 2, 2},
                                {Parts::Slice(10, "A", "Stone", 1, 1, {0, 0, 0}),
                                 Parts::Slice(20, "B", "Wood", 2, 1, {0, 0, 0})})});
    WriteScene("Buildings/granary", {Parts::Building("granary", {{"Glass", {10}}}, {0, 3, 0}, {2, 2, 2},
                                                     {Parts::Slice(10, "G", "Glass", 4, 1, {0, 0, 0})})});
    WriteSlot("global", R"({"version": 7, "ownedBuildings": ["towerbase"]})");
    kit = std::make_unique<RecordingKit>();
  }
  void TearDown() override {
    kit.reset();
    TowerWorld::TearDown();
  }

  Gameplay::Analytics* Open() {
    engine::SceneManager::LoadScene("Game");
    const bool opened = StepUntil(
        [] { return Gameplay::Analytics::IsInstanced() && Gameplay::Analytics::Instance()->IsOpened(); },
        600);
    EXPECT_TRUE(opened);
    return opened ? Gameplay::Analytics::Instance() : nullptr;
  }
  Gameplay::Building* Tower(const std::string& name = "towerbase") {
    Gameplay::GameplayController* c = Gameplay::GameplayController::Instance();
    return c ? c->GetBuilding(name) : nullptr;
  }
  // The recorded calls from now on.
  void Forget() { kit->calls.clear(); }

  std::unique_ptr<RecordingKit> kit;
};

}  // namespace mvtest
