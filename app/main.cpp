// mirthvale: boots the engine, opens the first scene of the build list and runs frames.
//   mirthvale [--frames N] [--data-dir DIR]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "app/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/util/Random.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }

int Usage(const std::string& problem) {
  std::cerr << "mirthvale: " << problem << "\nusage: mirthvale [--frames N] [--data-dir DIR]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  long frames = 0;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      frames = std::strtol(argv[++i], &end, 10);
      if (!end || *end || frames <= 0) return Usage("--frames takes a positive whole number");
    } else if (a == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      Usage("");
      return 0;
    } else {
      return Usage("unknown argument " + a);
    }
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  App::RegisterAllTypes();
  // Each run plays differently; tests seed the generator themselves.
  engine::Random::InitState(std::random_device{}());
  engine::Engine::Config config;
  config.dataPath = dataDir;
  engine::Engine::Init(config);
  if (!engine::Files::EnsureDirectory(engine::Files::DataPath()).Ok()) {
    std::cerr << "mirthvale: cannot use the data folder " << engine::Files::DataPath() << "\n";
    return 1;
  }
  engine::Log::SetFile(engine::Files::Combine(engine::Files::DataPath(), "player.log"));
  // The local servers' certificate, trusted before the first request (the clock syncs over it too).
  if (auto caFile = engine::Settings::Find("BackendCaFile")) engine::Http::SetCaFile(*caFile);
  engine::Log::Info("Mirthvale " + engine::Application::info().version + " starting; data folder " +
                    engine::Files::DataPath());

  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    engine::Log::Error("The build list has no scenes; nothing to run");
    return 1;
  }
  engine::Scene first = engine::SceneManager::LoadScene(0);
  if (!first.IsValid()) {
    engine::Log::Error("The first scene could not be loaded");
    return 1;
  }
  engine::Log::Info("Scene " + first.name() + " loaded");

  // Frames in real time until quit (or N frames as fast as they go); a signal asks to quit.
  long ran = engine::Engine::Run(frames, frames == 0 ? 60 : 0, [] { return stopSignal != 0; });
  engine::Engine::Shutdown();
  engine::Log::Info("Mirthvale stopped after " + std::to_string(ran) + " frames");
  engine::Log::SetFile("");
  return 0;
}
