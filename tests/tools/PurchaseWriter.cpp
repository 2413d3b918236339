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

#include "app/Boot.h"
#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "gameplay/BoostsController.h"
#include "gameplay/ShopController.h"
#include "platform/InAppStore.h"

namespace {
// Unbuffered, so everything said before a kill has reached the pipe.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<size_t>(n);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    Say("usage: purchase_writer DATA_DIR ASSETS_DIR BACKEND_PORT buy|check");
    return 2;
  }
  App::RegisterAllTypes();
  engine::Log::SetEcho(false);
  engine::Engine::Config config;
  config.dataPath = argv[1];
  config.assetsRoot = argv[2];
  config.virtualClock = true;
  engine::Engine::Init(config);
  // The back-end store stays offline: its port refuses.
  engine::Settings::Set(Data::UserController::settingScheme, "http");
  engine::Settings::Set(Data::UserController::settingHost, "127.0.0.1");
  engine::Settings::Set(Data::UserController::settingPort, argv[3]);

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
