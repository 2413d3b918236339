/*
 * Builds a private folder tree, starts the engine over it and removes it at the end. Targets write
 * assets into the tree and call Restart, which starts the engine again on the same two paths, so
 * the files carry over while the running state does not. A failed check goes through Fail, which
 * ends the process.
 */
#include "fuzz/FuzzWorld.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "app/Boot.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace mvfuzz {

FuzzWorld::FuzzWorld() {
  App::RegisterAllTypes();
  // The process id and a random number keep fuzz processes that run side by side out of each
  // other's folders.
  root_ = std::filesystem::temp_directory_path() /
          ("mirthvale-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  dataDir = root_ / "data";
  assetsDir = root_ / "assets";
  std::filesystem::create_directories(dataDir);
  std::filesystem::create_directories(assetsDir / "Resources");
  std::filesystem::create_directories(assetsDir / "Scenes");
  // Setting MV_FUZZ_LOG to any value, even an empty one, turns the echo on.
  engine::Log::SetEcho(std::getenv("MV_FUZZ_LOG") != nullptr);
  Restart();
}

FuzzWorld::~FuzzWorld() {
  // The engine goes down first because its data and asset paths lie inside the folder about to be
  // deleted.
  engine::Engine::Shutdown();
  // With an error code, a folder that cannot be removed is ignored instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void FuzzWorld::Restart() {
  engine::Engine::Config config;
  config.dataPath = dataDir.string();
  config.assetsRoot = assetsDir.string();
  config.virtualClock = true;
  engine::Engine::Init(config);
}

void FuzzWorld::WriteAsset(const std::string& relativePath, std::string_view text) {
  const std::filesystem::path path = assetsDir / relativePath;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode writes the bytes exactly as given, and an existing file is replaced.
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void FuzzWorld::WriteCatalogue() {
  WriteAsset("Resources/Data/Balance.json",
             R"({"type": "Data.Balance", "moneySoftInitial": 1000, "moneyHardInitial": 10,
      "complexityRate": {"Base": 1, "Rate": 1.1, "Delta": 0.5},
      "buildingProgressThresholds": [0.3, 0.6], "buildingIncomeRates": [1, 2],
      "buildings": [{"name": "towerbase", "elements": [{"element": "Data/Elements/Stone",
                                                        "price": {"Base": 3, "Rate": 1, "Delta": 0}}]}]})");
  WriteAsset("Resources/Data/Progress.json", R"({"type": "Data.Progress", "version": 7, "obfuscate": true})");
  WriteAsset("Resources/Data/Elements.json", R"({"type": "Data.Elements"})");
  for (const char* e : {"Stone", "Wood", "Glass"})
    WriteAsset(std::string("Resources/Data/Elements/") + e + ".json", R"({"type": "Data.Element"})");
  // The element paths here must match the files written by the loop above.
  WriteAsset("Resources/Data/Buildings.json", R"({"type": "Data.Buildings", "buildings": [
      {"scene": "towerbase", "elements": [{"element": "Data/Elements/Stone", "stepsCount": 12},
                                          {"element": "Data/Elements/Wood", "stepsCount": 8}]},
      {"scene": "granary", "elements": [{"element": "Data/Elements/Wood", "stepsCount": 5},
                                        {"element": "Data/Elements/Glass", "stepsCount": 5}]}]})");
}

void Fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  // The views need not end in a null, so the length is passed along; detail is cut at 2000 bytes,
  // and printing stops earlier at a null byte inside it.
  if (!detail.empty())
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(std::min<size_t>(detail.size(), 2000)), detail.data());
  std::abort();
}

}  // namespace mvfuzz
