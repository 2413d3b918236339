// A small world for the progress tests: a three-building catalogue whose step counts and names differ
// from the shipped content, the starting wallet 1000 and 10, and the save version 7. The back-end store
// is pointed at a loopback port that refuses, so it stays offline unless a test gives it a server.
#pragma once
#include <memory>
#include <string>

#include "data/Buildings.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "data/ProgressState.h"
#include "data/UserController.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "tests/support/BackendSettings.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/World.h"

namespace mvtest {

class ProgressWorld : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/Data/Balance.json",
               R"({"type": "Data.Balance", "moneySoftInitial": 1000, "moneyHardInitial": 10})");
    WriteAsset("Resources/Data/Progress.json",
               R"({"type": "Data.Progress", "version": 7, "obfuscate": true})");
    WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
    for (const char* e : {"Stone", "Wood", "Glass"})
      WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
    WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12},
                                          {"element": "Data/Elements/Wood", "stepsCount": 8}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5},
                                        {"element": "Data/Elements/Glass", "stepsCount": 5}]},
      {"scene": "spire", "access": 1, "accessThreshold": 4,
       "elements": [{"element": "Data/Elements/Glass", "stepsCount": 10}]}]})");
    WriteAsset("Resources/Data/UserController.json", R"({"type": "Data.UserController"})");
    offline = std::make_unique<RefusingPort>();
    mvtest::PointBackendAt(offline->Port());
  }
  void TearDown() override {
    engine::Http::Shutdown();
    WorldTest::TearDown();
    offline.reset();
  }

  // The progress with its first (local) state current.
  Data::Progress& Model() {
    Data::Progress* p = Data::Progress::Instance();
    EXPECT_NE(p, nullptr);
    EXPECT_NE(p->CurrentState(), nullptr);
    return *p;
  }
  Data::Progress::State& Current() { return *Model().CurrentState(); }
  Data::Element* Stone() { return Data::Elements::Instance()->Find("Stone"); }
  Data::Element* Wood() { return Data::Elements::Instance()->Find("Wood"); }
  Data::Element* Glass() { return Data::Elements::Instance()->Find("Glass"); }

  std::unique_ptr<RefusingPort> offline;
};

}  // namespace mvtest
