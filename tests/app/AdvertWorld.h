// The whole game on its shipped content, booted from the first scene with the services kit, advert units
// over the local mediation service and the consent answered before; a building with bought steps, so the
// tower earns while the game is away.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "data/SyncTime.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "gameplay/GameplayController.h"
#include "platform/MobileAds.h"
#include "services/KelvorinPlugin.h"
#include "tests/gameplay/TowerWorld.h"

namespace mvtest {

// A first building with bought steps on disk, so the tower earns while the game is away.
inline void WriteEarningTower(const std::filesystem::path& dataDir) {
  std::ofstream(dataDir / "global.slot", std::ios::binary)
      << R"({"version": 7, "ownedBuildings": ["towerbase"], "money": [1000, 10]})";
  std::ofstream(dataDir / "towerbase.slot", std::ios::binary)
      << R"({"version": 7, "_elements": [{"e": "Stone", "d": {"step": 100}}, {"e": "Wood", "d": {"step": 40}}]})";
}

// Advert units over the local mediation service, and the consent answered before.
inline void UseLocalAdverts() {
  engine::Settings::Set(
      "KelvorinIdSettingsJson",
      R"({"params": {"admob_interstitial_main": "unit-i", "admob_rewarded_main": "unit-r"}})");
  engine::PlayerPrefs::SetString(
      "KelvorinConsentDialogData",
      R"({"AskState":2,"ShowPersonalized":true,"UnderLaw":false,"UserAge":0,"Country":"US"})");
}

class AdvertWorld : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    WriteEarningTower(dataDir);
    UseLocalAdverts();
  }
  // Frames of 0.1 s, each followed by the mediation service's handlers then due.
  void Play(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Step(0.1f);
      Platform::MobileAds::WaitIdle();
    }
  }
  // From the first scene to a ready game with a rewarded video loaded; `synced` waits for the clock too.
  bool BootGame(bool synced) {
    engine::SceneManager::LoadScene(0);
    return PumpUntil(
        [&] {
          auto* kit = Kelvorin::KelvorinPlugin::Current();
          return engine::SceneManager::GetActiveScene().name() == "Game" &&
                 Initialized(Gameplay::GameplayController::Instance()) && kit &&
                 kit->IsRewardedVideoLoaded() && (!synced || Data::SyncTime::IsSynced());
        },
        20, 0.1f);
  }
};

}  // namespace mvtest
