// The run-after-first-scene hook: once per world, after the first scene's objects woke, before they start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Shared by the component, the hook and the tests. It lives as long as the process because the
// hook, registered once, can still write to it after a fixture is gone.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Waker : public Behaviour {
  MV_OBJECT(Waker, Behaviour, "Tests.Waker")
 protected:
  void Awake() override { Journal().push_back("awake"); }
  void Start() override { Journal().push_back("start"); }
};

class AfterFirstSceneLoadTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Waker>();
    // Registered once for the whole process, as game code does at boot.
    static const bool hooked = [] {
      // Sits in the initialiser of a static, so it runs at the first SetUp only. Registering in
      // every SetUp would add one more "hook" entry per test. The lambda captures nothing, so it
      // does not depend on any one fixture.
      SceneManager::RunAfterFirstSceneLoad([] { Journal().push_back("hook"); });
      return true;
    }();
    (void)hooked;
    Journal().clear();
    WriteAsset("Scenes/First.json",
               R"({"objects": [{"name": "W", "components": [{"type": "Tests.Waker"}]}]})");
    WriteAsset("Scenes/Second.json", R"({"objects": []})");
    SceneManager::SetBuildList({"Scenes/First", "Scenes/Second"});
  }
};

TEST_F(AfterFirstSceneLoadTest, RunsOnceAfterTheFirstSceneWokeAndBeforeItsFirstFrame) {
  // This load gives "awake" and "hook", and the Step after it gives "start". Both loads of Second
  // add nothing, as that scene is empty and the hook has already run in this world.
  SceneManager::LoadScene(0);
  Step();
  SceneManager::LoadScene("Second", LoadSceneMode::Additive);
  AsyncOperation op = SceneManager::LoadSceneAsync("Second");
  ASSERT_TRUE(StepUntil([&] { return op.IsDone(); }));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake", "hook", "start"}));
}

TEST_F(AfterFirstSceneLoadTest, AFailedLoadIsNotTheFirstSceneAndANewWorldRunsItAgain) {
  SceneManager::LoadScene("Missing");
  EXPECT_TRUE(Journal().empty());
  AsyncOperation op = SceneManager::LoadSceneAsync("Second");
  ASSERT_TRUE(StepUntil([&] { return op.IsDone(); }));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"hook"}));

  // A new world in the same process: the hook is not registered again, yet it runs once more. The
  // build list is set anew before loading.
  Engine::Init({.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  SceneManager::SetBuildList({"Scenes/First", "Scenes/Second"});
  SceneManager::LoadScene("Second");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"hook", "hook"}));
}

}  // namespace

namespace {

// Kept apart from Journal because the hooks stay registered for the whole process, and the other
// fixture's hook also runs when these tests load a scene.
std::vector<std::string>& BeforeJournal() {
  static std::vector<std::string> j;
  return j;
}

class Witness : public Behaviour {
  MV_OBJECT(Witness, Behaviour, "Tests.Witness")
 protected:
  void Awake() override { BeforeJournal().push_back("awake"); }
};

// The run-before-first-scene hook: once per world, when a scene that exists is first asked for, before
// any of its objects exist.
class BeforeFirstSceneLoadTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Witness>();
    static const bool hooked = [] {
      SceneManager::RunBeforeFirstSceneLoad([] {
        // The scene count is taken inside the hook, as the moment it runs cannot be recovered
        // afterwards.
        BeforeJournal().push_back(SceneManager::sceneCount() == 0 ? "hook, no scene yet" : "hook late");
      });
      return true;
    }();
    (void)hooked;
    BeforeJournal().clear();
    WriteAsset("Scenes/First.json",
               R"({"objects": [{"name": "W", "components": [{"type": "Tests.Witness"}]}]})");
    SceneManager::SetBuildList({"Scenes/First"});
  }
};

TEST_F(BeforeFirstSceneLoadTest, RunsOnceBeforeTheFirstSceneAndAgainInANewWorld) {
  SceneManager::LoadScene("Missing");
  EXPECT_TRUE(BeforeJournal().empty());  // nothing was loaded
  AsyncOperation op = SceneManager::LoadSceneAsync("First");
  // Checked before any frame is stepped: the hook runs within the LoadSceneAsync call itself, not
  // when the load ends.
  EXPECT_EQ(BeforeJournal(), (std::vector<std::string>{"hook, no scene yet"}));
  ASSERT_TRUE(StepUntil([&] { return op.IsDone(); }));
  SceneManager::LoadScene("First");
  EXPECT_EQ(BeforeJournal(), (std::vector<std::string>{"hook, no scene yet", "awake", "awake"}));

  Engine::Init({.dataPath = dataDir.string(), .assetsRoot = assetsDir.string(), .virtualClock = true});
  SceneManager::SetBuildList({"Scenes/First"});
  SceneManager::LoadScene("First");
  // The three entries from before, then the hook and one "awake" from the new world, which puts
  // the hook at index 3.
  EXPECT_EQ(BeforeJournal().size(), 5u);
  EXPECT_EQ(BeforeJournal()[3], "hook, no scene yet");
}

}  // namespace
