// The fixture every engine-level test stands on: a fresh world per test (no objects, every singleton
// and readiness static reset), the virtual clock, a temporary data folder, the log captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace mvtest {

// The engine-visible types of the test program's layer and those below (tests/support/RegisterLayer.cpp).
void RegisterLayerTypes();
// Readies a fresh world for the test program's layer: from the quests layer up, the tutorial counts as
// finished (a returning player's), so tests of other screens meet no lesson; its own tests start it.
void PrepareLayerWorld();

class WorldTest : public ::testing::Test {
 protected:
  WorldTest();
  void SetUp() override;
  void TearDown() override;

  // One frame of `dt` seconds; n frames; frames until done (false when maxFrames ran out).
  void Step(float dt = 1.f / 60) { engine::Engine::Step(dt); }
  void Frames(int n, float dt = 1.f / 60) { engine::Engine::StepFrames(n, dt); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600, float dt = 1.f / 60) {
    return engine::Engine::StepUntil(done, maxFrames, dt);
  }
  // Frames until done, sleeping a little between them: for work on real threads or sockets.
  bool PumpUntil(const std::function<bool()>& done, double maxSeconds = 10, float dt = 1.f / 60);

  int LogCount(const std::string& fragment) { return engine::Log::CountCaptured(fragment); }
  int LogCount(engine::LogLevel level, const std::string& fragment) {
    return engine::Log::CountCaptured(level, fragment);
  }
  // Writes a file under the test's temporary assets folder (scenes and resources).
  void WriteAsset(const std::string& relativePath, const std::string& text);
#ifdef MV_SOURCE_ASSETS
  // The text of one of the game's own assets (`relativePath` under its assets folder); empty when missing.
  static std::string ShippedAsset(const std::string& relativePath) {
    return engine::Files::ReadAllText(std::string(MV_SOURCE_ASSETS) + "/" + relativePath).value_or("");
  }
  // One of the game's own assets, copied into this test's assets folder.
  void CopyShippedAsset(const std::string& relativePath) {
    WriteAsset(relativePath, ShippedAsset(relativePath));
  }
#endif

  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;

 private:
  engine::PlatformInfo platform_;
};

}  // namespace mvtest
