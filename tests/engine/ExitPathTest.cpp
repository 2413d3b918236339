// A program that leaves without the engine's shutdown: its objects die in static destructors, possibly
// after the object registry's own static would have gone. Run in a fresh child process, so the statics
// are built in a real program's order; under AddressSanitizer a write into freed memory fails the exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace {

class Lingering : public engine::Behaviour {
  MV_OBJECT(Lingering, engine::Behaviour, "Tests.Lingering")
};

[[noreturn]] void RunAndExitWithoutShutdown(const std::string& dataPath) {
  engine::Engine::Init({.dataPath = dataPath, .virtualClock = true});
  engine::GameObject* root = engine::GameObject::Create("left behind");
  engine::GameObject* child = engine::GameObject::Create("its child");
  child->transform()->SetParent(root->transform());
  root->AddComponent<Lingering>();
  child->AddComponent<Lingering>();
  // A loaded asset: the resource cache keeps it in a static made before the first object.
  if (!engine::Resources::Load<engine::TextAsset>("translations")) std::exit(3);
  engine::Engine::StepFrames(3, 1.f / 60);
  std::exit(0);
}

TEST(ExitPathTest, AProgramThatExitsWithoutShutdownDestroysItsObjectsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child is a new run of this program, so the folder is named without the process id.
  const std::string dataPath = std::string(MV_BINARY_DIR) + "/exit-path-data";
  EXPECT_EXIT(RunAndExitWithoutShutdown(dataPath), ::testing::ExitedWithCode(0), "");
  std::error_code ec;
  std::filesystem::remove_all(dataPath, ec);
}

}  // namespace
