// The purchase kill test's buyer: starts the way the game does (progress loaded, boosts ready, the shop
// granting what the store still holds), says what the start found, then buys hard money over and over
// until it is killed, or ends at once in "check" mode.
//   purchase_writer DATA_DIR ASSETS_DIR BACKEND_PORT buy|check
// First line: "start hard H count C completed N unconfirmed U held B" (after the start's grants; B: the
// purchases the last run left unconfirmed); then "ready".
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "gameplay/BoostsController.h"
#include "gameplay/ShopController.h"
#include "platform/InAppStore.h"
#include "tests/support/BackendSettings.h"
#include "tests/tools/KilledWriter.h"

using mvtools::Say;

int main(int argc, char** argv) {
  if (argc != 5) {
    Say("usage: purchase_writer DATA_DIR ASSETS_DIR BACKEND_PORT buy|check");
    return 2;
  }
  mvtools::StartWorld(argv[1], argv[2]);
  // The back-end store stays offline: its port refuses.
  mvtest::PointBackendAt(std::atoi(argv[3]));

  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) return 4;
  if (!engine::Engine::StepUntil([&] { return progress->CurrentState() != nullptr; }, 600, 1.f / 60))
    return 5;
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Gameplay::ShopController* shop = Gameplay::ShopController::Instance();
  if (!boosts || !shop) return 6;
  boosts->Init(progress);
  // What the last run left between the store's completion and the shop's confirmation.
  const size_t held = Platform::InAppStore::Instance().Unconfirmed().size();
  shop->Init();

  Gameplay::ShopController::ProductEntity* gems = nullptr;
  if (!shop->TryGet("gems", gems)) return 7;
  Platform::InAppStore& store = Platform::InAppStore::Instance();
  Say("start hard " + std::to_string(std::llround(progress->GetMoney(Common::Currency::Hard))) + " count " +
      std::to_string(gems->PurchaseCount()) + " completed " + std::to_string(store.Completed().size()) +
      " unconfirmed " + std::to_string(store.Unconfirmed().size()) + " held " + std::to_string(held));
  Say("ready");
  if (std::string(argv[4]) == "check") return 0;
  for (;;) {
    shop->Purchase("gems");
    engine::Engine::Step(1.f / 60);  // the store's answer arrives, the shop grants, saves and confirms
  }
}
