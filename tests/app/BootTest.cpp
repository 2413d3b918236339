// The executable's start-up with every layer: the first scene leads to the game scene, and the program
// itself boots the game from an empty data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Settings.h"
#include "engine/time/Time.h"
#include "tests/gameplay/TowerWorld.h"

namespace {
class BootTest : public mvtest::GameWorld {};
}  // namespace

TEST_F(BootTest, TheFirstSceneLeadsToTheGameSceneWhichIsReadyAfterItsShortestLoadingTime) {
  double readyAfter = -1;
  const int subscription = engine::Log::Subscribe([&](const engine::LogLine& line) {
    if (line.text == "Gameplay.GameplayController is initialized")
      readyAfter = engine::Time::timeSinceLevelLoad();
  });
  // Id settings without adverts: the services kit starts quietly, then waits 5 s for the social service.
  engine::Settings::Set("KelvorinIdSettingsJson", R"({"params": {}})");
  ASSERT_TRUE(engine::SceneManager::LoadScene(0).IsValid());
  engine::Engine::Run(720, 0);  // what `mirthvale --fast --frames 720` runs
  engine::Log::Unsubscribe(subscription);
  EXPECT_GE(readyAfter, 5.0);
  EXPECT_LT(readyAfter, 5.1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game");
  EXPECT_EQ(LogCount(engine::LogLevel::Error, ""), 0);
}

TEST_F(BootTest, TheProgramBootsTheGameFromAnEmptyDataFolder) {
  const std::string program = std::string(MV_BINARY_DIR) + "/mirthvale";
  if (!std::ifstream(program)) GTEST_SKIP() << "no " << program;
  const auto log = dataDir / "run.log";
  const std::string command = "'" + program + "' --fast --frames 720 --data-dir '" +
                              (dataDir / "game").string() + "' >/dev/null 2>'" + log.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_NE(text.str().find("Loading scene towerbase..."), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Gameplay.GameplayController is initialized"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("Mirthvale stopped after 720 frames"), std::string::npos) << text.str();
}
