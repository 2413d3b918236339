// Changing the tree while the engine walks it: destroys and synchronous loads asked for from inside a
// hook wait for the walk to end, and a nested walk never compacts the list the outer one is reading.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;
void Note(const Component* who, const char* hook) {
  if (journal) journal->push_back(who->gameObject()->name() + "." + hook);
}

class SelfDestroyer : public Behaviour {
  MV_OBJECT(SelfDestroyer, Behaviour, "Tests.SelfDestroyer")
 protected:
  void OnDisable() override {
    Note(this, "OnDisable");
    DestroyImmediate(gameObject());
  }
  void OnDestroy() override { Note(this, "OnDestroy"); }
};

class Witness : public Behaviour {
  MV_OBJECT(Witness, Behaviour, "Tests.Witness")
 protected:
  void OnDisable() override { Note(this, "OnDisable"); }
  void OnDestroy() override { Note(this, "OnDestroy"); }
};

class SceneSwitcher : public Behaviour {
  MV_OBJECT(SceneSwitcher, Behaviour, "Tests.SceneSwitcher")
 public:
  static Scene returned;
  int updates = 0;

 protected:
  void Update() override {
    if (updates++ == 0) returned = SceneManager::LoadScene("B");
    ++updates;  // the caller is still alive after the call
  }
};
Scene SceneSwitcher::returned;

// Counts its updates per frame; the first one of the list can destroy others and start a nested walk.
class Counter : public Behaviour {
  MV_OBJECT(Counter, Behaviour, "Tests.Counter")
 public:
  static std::map<int, int> updates;  // instance id -> updates this frame
  std::vector<GameObject*> victims;
  bool pauseInUpdate = false;

 protected:
  void Update() override {
    updates[GetInstanceID()]++;
    for (GameObject* v : victims) DestroyImmediate(v);
    victims.clear();
    if (pauseInUpdate) {
      Application::SetPaused(true);  // a walk of its own, inside the update walk
      Application::SetPaused(false);
    }
  }
};
std::map<int, int> Counter::updates;

class WalkGuardTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<SceneSwitcher>();
    journal = &log;
    SceneSwitcher::returned = Scene();
    Counter::updates.clear();
  }
  void TearDown() override {
    journal = nullptr;
    WorldTest::TearDown();
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(WalkGuardTest, DestroyImmediateFromItsOwnOnDisableWaitsForTheWalk) {
  auto* go = GameObject::Create("go");
  go->AddComponent<SelfDestroyer>();
  go->AddComponent<Witness>();
  Ref<GameObject> handle = go;
  go->SetActive(false);
  // The walk that called OnDisable goes on over a live object: the witness is disabled too.
  EXPECT_EQ(log, (std::vector<std::string>{"go.OnDisable", "go.OnDisable"}));
  EXPECT_TRUE(handle);
  EXPECT_EQ(LogCount(LogLevel::Warning, "busy"), 1);
  Step();
  EXPECT_FALSE(handle);
  EXPECT_EQ(log, (std::vector<std::string>{"go.OnDisable", "go.OnDisable", "go.OnDestroy", "go.OnDestroy"}));
}

TEST_F(WalkGuardTest, ASynchronousLoadFromUpdateLoadsAfterTheWalk) {
  WriteAsset("Scenes/A.json",
             R"({"objects": [{"name": "Switch", "components": [{"type": "Tests.SceneSwitcher"}]}]})");
  WriteAsset("Scenes/B.json", R"({"objects": [{"name": "InB"}]})");
  SceneManager::SetBuildList({"Scenes/A", "Scenes/B"});
  ASSERT_TRUE(SceneManager::LoadScene("A").IsValid());  // outside a walk: at once, as before
  Ref<SceneSwitcher> switcher = FindObjectOfType<SceneSwitcher>();
  ASSERT_TRUE(switcher);
  Step();
  // Its caller was not freed under it: the update finished, and the load waits for its frames.
  ASSERT_TRUE(switcher);
  EXPECT_EQ(switcher->updates, 2);
  EXPECT_FALSE(SceneSwitcher::returned.IsValid());
  EXPECT_EQ(LogCount(LogLevel::Warning, "busy"), 1);
  ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene().name() == "B"; }, 10));
  EXPECT_FALSE(switcher);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(WalkGuardTest, ANestedWalkNeverRunsAnUpdateTwiceOrReadsPastTheList) {
  // [first, 50 kept, 150 that die, 50 kept]: when the dead are dropped while the first one's update
  // walks, the later survivors move down under the outer walk's index.
  for (bool destroyInsideTheWalk : {false, true}) {
    SCOPED_TRACE(destroyInsideTheWalk ? "destroyed by the first update" : "destroyed between frames");
    Engine::Init(Engine::Config{.virtualClock = true});
    Counter::updates.clear();
    auto* first = GameObject::Create("first")->AddComponent<Counter>();
    std::vector<Counter*> kept;
    std::vector<GameObject*> dying;
    for (int i = 0; i < 50; ++i) kept.push_back(GameObject::Create("kept")->AddComponent<Counter>());
    for (int i = 0; i < 150; ++i)
      dying.push_back(GameObject::Create("dying")->AddComponent<Counter>()->gameObject());
    for (int i = 0; i < 50; ++i) kept.push_back(GameObject::Create("kept")->AddComponent<Counter>());
    Step(0.001f);  // starts, and a first update for all
    Counter::updates.clear();
    if (destroyInsideTheWalk)
      first->victims = dying;
    else
      for (GameObject* d : dying) DestroyImmediate(d);
    first->pauseInUpdate = true;
    Step(0.001f);
    EXPECT_EQ(Counter::updates[first->GetInstanceID()], 1);
    for (Counter* k : kept) EXPECT_EQ(Counter::updates[k->GetInstanceID()], 1);
    EXPECT_EQ(Counter::updates.size(),
              destroyInsideTheWalk ? 251u : 101u);  // the dying still ran this frame when deferred
    Counter::updates.clear();
    first->pauseInUpdate = false;
    Step(0.001f);
    EXPECT_EQ(Counter::updates.size(), 101u);
  }
}
