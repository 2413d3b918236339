/*
 * Gives each test its own folders and a newly initialised engine, then takes both down again.
 * SetUp creates the folders before Engine::Init gets their paths; TearDown initialises the engine
 * without them before deleting them.
 */
#include "tests/support/World.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Resources.h"

namespace mvtest {

// Before any fixture member is made, so members that keep a process-wide setting see the registered one.
WorldTest::WorldTest() {
  // A static's initialiser runs once per process, however many fixtures are constructed.
  static const bool registered = [] {
    RegisterLayerTypes();
    return true;
  }();
  (void)registered;
}

void WorldTest::SetUp() {
  auto base = std::filesystem::temp_directory_path() /
              ("mirthvale-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  dataDir = base / "data";
  assetsDir = base / "assets";
  std::filesystem::create_directories(dataDir);
  std::filesystem::create_directories(assetsDir / "Resources");
  std::filesystem::create_directories(assetsDir / "Scenes");
  engine::Log::SetEcho(std::getenv("MV_TEST_LOG") != nullptr);
  // Capture starts before Init, so LogCount can also find what initialisation logs.
  engine::Log::StartCapture();
  engine::Engine::Config config;
  config.dataPath = dataDir.string();
  config.assetsRoot = assetsDir.string();
  config.virtualClock = true;
  engine::Engine::Init(config);
  platform_ = engine::Application::info();
  PrepareLayerWorld();
}

void WorldTest::TearDown() {
  // A test that plays another device (its language, its model) leaves the next one the usual device.
  engine::Application::info() = platform_;
  engine::Engine::Init(engine::Engine::Config{.virtualClock = true});
  engine::Log::StopCapture();
  std::error_code ec;
  std::filesystem::remove_all(dataDir.parent_path(), ec);
}

bool WorldTest::PumpUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
  // The limit is real time while dt is virtual: with 2 ms sleeps, 1/60 s frames run the virtual
  // clock at most about eight times faster.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    engine::Engine::Step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last look counts work that finished during the final sleep; with maxSeconds 0 it is the
  // only one.
  return done();
}

void WorldTest::WriteAsset(const std::string& rel, const std::string& text) {
  auto p = assetsDir / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace mvtest
