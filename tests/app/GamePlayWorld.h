// The whole game played from its first scene by the scripted player, as the whole-game runs share it: the
// services kit started quietly, an optional loopback time server, start-up through the loading screen, a
// restart on the same data folder, and closing whatever opened by itself.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ScriptedPlayer.h"
#include "data/Buildings.h"
#include "engine/io/Http.h"
#include "engine/io/Settings.h"
#include "engine/time/Clock.h"
#include "foundation/Modal.h"
#include "tests/app/ClockServer.h"
#include "tests/ui/GameScreenWorld.h"

namespace mvtest {

class GamePlayWorld : public GameScreenWorld {
 protected:
  // Runs that are about an unsynced clock go without the time server.
  explicit GamePlayWorld(bool timeServer = true) : timeServer_(timeServer) {}

  void SetUp() override {
    GameScreenWorld::SetUp();
    if (timeServer_) time_ = std::make_unique<ClockServer>();
    Configure();
  }
  void TearDown() override {
    engine::Http::Shutdown();
    GameScreenWorld::TearDown();
    time_.reset();
  }
  // The settings a run starts with, set again after each restart; a run adds its own and calls this.
  virtual void Configure() {
    // Id settings without adverts: the services kit starts quietly.
    engine::Settings::Set("KelvorinIdSettingsJson", R"({"params": {}})");
    if (time_) engine::Settings::Set("TimeServerUrl", time_->Url());
  }
  bool Play(App::ScriptedPlayer& player, const std::string& script) {
    const bool ok = player.Run(script);
    if (!ok && !player.failures().empty()) ADD_FAILURE() << player.failures().front();
    return ok;
  }
  // From the first scene to the game with its loading screen gone.
  bool Start(App::ScriptedPlayer& player) {
    if (!engine::SceneManager::LoadScene(0).IsValid()) return false;
    return Play(player, "wait-for Loading 30s\nwait-gone Loading 30s");
  }
  // The game closed and opened again on the same data folder, the device clock going on from where it was.
  void Restart() {
    engine::Http::Shutdown();
    engine::Engine::Config config;
    config.dataPath = dataDir.string();
    config.assetsRoot = MV_SOURCE_ASSETS;
    config.virtualClock = true;
    config.startEpoch = engine::Clock::UtcNow();
    engine::Engine::Init(config);
    engine::Assets::SetRoot(MV_SOURCE_ASSETS);
    Configure();
  }
  // The back key until no dialog is left (a calendar event's greeting, purchase results, a promotion), or
  // until `keep` is on top. True when that is so.
  bool CloseDialogs(App::ScriptedPlayer& player, const std::string& keep = "") {
    for (int i = 0; i < 12; ++i) {
      Common::UI::IModal* top = Common::UI::Modal<>::StackTop();
      if (!top || (!keep.empty() && top->Self()->gameObject()->name() == keep)) return true;
      if (!Play(player, "back\nwait 1s")) return false;
    }
    return false;
  }
  double Soft() { return GameProgress().GetMoney(Common::Currency::Soft); }
  // Soft money earned by the tower over `seconds` of play.
  double Earned(App::ScriptedPlayer& player, int seconds) {
    const double before = Soft();
    Play(player, "wait " + std::to_string(seconds) + "s");
    return Soft() - before;
  }
  // The building finished as a player does it: each element row's buy button held until its element is
  // done. True when the building is complete.
  bool HoldRowsUntilBuilt(App::ScriptedPlayer& player, Gameplay::Building* building) {
    const Data::Buildings::BuildingInfo* info = Data::Buildings::Instance()->Find(building->Name());
    if (!info) return false;
    const size_t rows = ElementsBody()->Rows().size();
    for (size_t i = 0; i < rows && !building->IsComplete(); ++i)
      for (int tries = 0; tries < 20 && !building->IsComplete(); ++tries) {
        UI::Menu::MenuBodyRowElement* row = ElementsBody()->Rows().at(i);
        const Data::Buildings::BuildingInfo::ElementInfo* entry =
            row->element() ? info->Find(row->element()) : nullptr;
        if (entry && GameProgress().GetElementStep(building->Name(), row->element()) >= entry->stepsCount)
          break;
        const std::string path =
            "Bodies/Elements/Scroll/Viewport/Content/[" + std::to_string(ShownIndex(row)) + "]";
        if (!Play(player, "hold " + path + "/Buy 20s\nwait 1s")) return false;
      }
    return building->IsComplete();
  }
  // A row's place among the shown children of its list (separators lie between rows), as paths count.
  static int ShownIndex(const engine::Component* row) {
    int index = 0;
    const engine::Transform* list = row->transform()->parent();
    for (int c = 0; c < list->childCount(); ++c) {
      const engine::Transform* child = list->GetChild(c);
      if (child == row->transform()) return index;
      if (child->gameObject()->activeSelf()) ++index;
    }
    return -1;
  }

  std::unique_ptr<ClockServer> time_;

 private:
  bool timeServer_;
};

}  // namespace mvtest
