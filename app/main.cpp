// mirthvale: boots the engine, opens the first scene of the build list and runs frames.
//   mirthvale [--frames N [--fast]] [--data-dir DIR] [--screen SPEC] [--help]
#include <signal.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/Boot.h"
#include "app/CommandLine.h"
#include "app/ScriptedPlayer.h"
#ifdef MV_HAS_WINDOW
#include "app/window/DesktopAudio.h"
#include "app/window/DesktopWindow.h"
#endif
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/draw/FontFace.h"
#include "engine/draw/FrameRenderer.h"
#include "engine/draw/PngFile.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "engine/io/SystemLocale.h"
#include "engine/util/Random.h"

namespace {
volatile sig_atomic_t stopSignal = 0;
void OnSignal(int) { stopSignal = 1; }

// A terminal closed, a service stopped or Ctrl-C: each ends the run through the quit sequence, which saves.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  App::CommandLine options;
  std::string problem = App::CommandLine::Parse(argc, argv, options);
  if (options.help) {
    std::cout << App::CommandLine::kUsage;
    return 0;
  }
  if (!problem.empty()) {
    std::cerr << "mirthvale: " << problem << "\n" << App::CommandLine::kUsage;
    return 2;
  }
  if (options.dataDir.empty())
    if (const char* env = std::getenv("MIRTHVALE_DATA"); env && *env) options.dataDir = env;

  CatchStopSignals();

  App::RegisterAllTypes();
  // Each run plays differently; tests seed the generator themselves.
  // A script plays the same way every time: its random source is seeded.
  engine::Random::InitState(options.script.empty() ? std::random_device{}() : 1u);
  engine::Engine::Config config;
  config.dataPath = options.dataDir;
  // A fast run is on the engine's clock, started at the device's time: every wait of the game is counted
  // in frames of 1/60 s, so such a run is the same however quickly the machine steps it.
  config.virtualClock = options.fast || !options.script.empty();
  config.startEpoch =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  engine::Engine::Init(config);
  // The game's texts are set in DejaVu Sans; a new world starts with the fixed-metrics face.
  engine::FontFiles::InstallAsDefault();
  if (!engine::Files::EnsureDirectory(engine::Files::DataPath()).Ok()) {
    std::cerr << "mirthvale: cannot use the data folder " << engine::Files::DataPath() << "\n";
    return 1;
  }
  engine::Log::SetFile(engine::Files::Combine(engine::Files::DataPath(), "player.log"));
  engine::PlatformInfo& platform = engine::Application::info();
  platform.deviceIdentifier = engine::Application::MachineDeviceIdentifier();
  platform.systemLanguage =
      engine::SystemLocale::LanguageName([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
      });
  // The local servers' certificate, trusted before the first request (the clock syncs over it too).
  if (auto caFile = engine::Settings::Find("BackendCaFile")) engine::Http::SetCaFile(*caFile);
  engine::Log::Info("Mirthvale " + platform.version + " starting; data folder " + engine::Files::DataPath() +
                    "; language " + platform.systemLanguage);

  const std::optional<engine::ScreenProfile> phone = options.ScreenToSimulate();
  if (phone) phone->Apply();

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

  // Frames at 60 per second until quit or the frame limit; a fast run steps them as quickly as it can.
  int status = 0;
  long ran = 0;
  if (!options.script.empty()) {
    App::ScriptedPlayer player;
    status = player.RunFile(options.script) ? 0 : 1;
    ran = player.framesRun();
  } else {
#ifdef MV_HAS_WINDOW
    std::unique_ptr<App::DesktopWindow> desktop;
    if (options.window)
      desktop = App::DesktopWindow::Open(phone ? (phone->width + 1) / 2 : 540,
                                         phone ? (phone->height + 1) / 2 : 960, "Mirthvale");
    if (desktop && phone) desktop->Simulate(*phone);
    // Sound comes with the window; a machine without a sound device plays silently.
    std::unique_ptr<App::DesktopAudio> sound;
    if (desktop) sound = App::DesktopAudio::Open();
#else
    if (options.window) engine::Log::Warning("This build has no desktop window; running without one");
#endif
    // The window shows each frame just before the next one starts; closing it asks to quit.
    ran = engine::Engine::Run(options.frames, options.fast ? 0 : 60, [&] {
#ifdef MV_HAS_WINDOW
      if (desktop) {
        desktop->Present();
        if (desktop->PollEvents()) return true;
      }
#endif
      return stopSignal != 0;
    });
#ifdef MV_HAS_WINDOW
    if (desktop) {
      desktop->Present();
      if (!options.windowReadback.empty() && !desktop->WriteReadBack(options.windowReadback)) status = 1;
    }
#endif
  }
  if (!options.screenshot.empty()) {
    std::string error;
    if (engine::PngFile::Write(options.screenshot, engine::FrameRenderer::RenderScreen(), &error)) {
      engine::Log::Info("Screenshot " + options.screenshot + " written");
    } else {
      engine::Log::Error("Screenshot " + options.screenshot + " cannot be written: " + error);
      status = 1;
    }
  }
  engine::Engine::Shutdown();
  engine::Log::Info("Mirthvale stopped after " + std::to_string(ran) + " frames");
  engine::Log::SetFile("");
  return status;
}
