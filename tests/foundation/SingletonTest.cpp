// Scene and asset singletons: finding, making, duplicates, quitting, and the instance-changed event.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/io/Application.h"
#include "foundation/JustBehaviour.h"
#include "foundation/RoutineBehaviour.h"
#include "foundation/SingletonAsset.h"
#include "foundation/SingletonBehaviour.h"
#include "tests/support/World.h"

using namespace engine;
using Common::SingletonUtility;

namespace Gameplay {
// The persistent kind: it leaves Destroyable alone, and its object is expected in the
// DontDestroyOnLoad scene however it came to be.
class Service : public Common::SingletonBehaviour<Service> {
  MV_OBJECT(Service, Behaviour, "Gameplay.Service")
 public:
  int level = 0;
  // The template test depends on this: the level 4 in its JSON reaches the component through here.
  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("level", level);
  }
};
// The counterpart of Service: it stays in the scene it was made in and goes when that scene is
// replaced.
class SceneBound : public Common::SingletonBehaviour<SceneBound> {
  MV_OBJECT(SceneBound, Behaviour, "Gameplay.SceneBound")
 public:
  bool Destroyable() const override { return true; }
};
// A nested type, whose registered name holds a plus sign. Its asset path turns the dot into a
// slash and keeps the plus.
struct Outer {
  class Inner : public Common::SingletonBehaviour<Inner> {
    MV_OBJECT(Inner, Behaviour, "Gameplay.Outer+Inner")
  };
};
}  // namespace Gameplay

namespace Data {
class Tuning : public Common::SingletonAsset<Tuning> {
  MV_OBJECT(Tuning, DataAsset, "Data.Tuning")
 public:
  double speed = 0;
  void Fields(FieldVisitor& v) override { v("speed", speed); }
};
}  // namespace Data

namespace {
using Gameplay::SceneBound;
using Gameplay::Service;

class SingletonTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The JSON that the tests write names these types as strings. Inner is left out because it is
    // only asked for its path.
    RegisterType<Service>();
    RegisterType<SceneBound>();
    RegisterType<Data::Tuning>();
  }
  std::vector<Service*> changes;
  // Records from the moment of the call, so a test that calls it after the first Instance() sees
  // later changes only.
  void Watch() {
    Service::OnInstanceChanged().AddListener([this](Service* s) { changes.push_back(s); });
  }
};
}  // namespace

TEST_F(SingletonTest, MadeFromScratchWithoutATemplate) {
  Watch();
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name(), "Service");
  EXPECT_EQ(LogCount("Service instanced from scratch."), 1);
  EXPECT_EQ(changes, (std::vector<Service*>{s}));  // once, from the creation hook
  EXPECT_EQ(Service::Instance(), s);
  EXPECT_EQ(Service::AssetPath(), "Gameplay/Service");
  EXPECT_EQ(Gameplay::Outer::Inner::AssetPath(), "Gameplay/Outer+Inner");
}

TEST_F(SingletonTest, MadeFromTheTemplateAtItsAssetPath) {
  // The path is the type's registered name with its dot as a slash, under Resources.
  WriteAsset(
      "Resources/Gameplay/Service.json",
      R"({"gameObject": {"name": "Whatever", "components": [{"type": "Gameplay.Service", "level": 4}]}})");
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->level, 4);
  // The object is named after the type; the template's own "Whatever" is dropped.
  EXPECT_EQ(s->gameObject()->name(), "Service");
  EXPECT_EQ(LogCount("Service instanced from resource."), 1);
  EXPECT_EQ(LogCount("from scratch"), 0);
}

// Adding the component by hand is enough to register it: Instance() returns it without making or
// logging anything, and its object has already moved out of the active scene.
TEST_F(SingletonTest, APlacedServiceIsTheInstanceFromItsCreation) {
  auto* go = GameObject::Create("Placed");
  auto* placed = go->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), placed);
  EXPECT_EQ(LogCount("instanced"), 0);
  EXPECT_EQ(go->scene().name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, ASecondPersistentCopyFromANewSceneDestroysItselfSilently) {
  WriteAsset("Scenes/Next.json",
             R"({"objects": [{"name": "Copy", "components": [{"type": "Gameplay.Service"}]}]})");
  // Scenes are listed by path but loaded by the last part of it, "Scenes/Next" as "Next".
  SceneManager::SetBuildList({"Scenes/Next"});
  // The first instance has to exist before the scene loads, so that the copy in the file is the
  // duplicate; listening starts after it to keep its own creation out of the record.
  Service* first = Service::Instance();
  Watch();
  SceneManager::LoadScene("Next");
  Step();
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(LogCount(LogLevel::Warning, "Service instance duplication."), 1);
  EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);
  EXPECT_EQ(first->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, DestroyableServiceDiesWithItsSceneAndTheEventSaysNone) {
  WriteAsset("Scenes/A.json",
             R"({"objects": [{"name": "S", "components": [{"type": "Gameplay.SceneBound"}]}]})");
  WriteAsset("Scenes/B.json", R"({"objects": []})");
  SceneManager::SetBuildList({"Scenes/A", "Scenes/B"});
  SceneManager::LoadScene("A");
  SceneBound* s = SceneBound::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->scene().name(), "A");
  std::vector<SceneBound*> seen;
  SceneBound::OnInstanceChanged().AddListener([&](SceneBound* v) { seen.push_back(v); });
  SceneManager::LoadScene("B");
  // The event fires once during the load, with null for the instance that died with scene A.
  EXPECT_EQ(seen, (std::vector<SceneBound*>{nullptr}));
  EXPECT_FALSE(SceneBound::IsInstanced());
  SceneBound* again = SceneBound::Instance();
  EXPECT_NE(again, nullptr);
  // Scene B holds no SceneBound, so this one is newly made, and its creation is the second event
  // after the null.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SingletonTest, WhileQuittingInstanceMakesNothing) {
  // The flag is set directly, without a real quit, so that only its effect on Instance() is
  // tested.
  SingletonUtility::IsApplicationQuit = true;
  // Earlier messages are dropped, so the empty log below speaks for the two refused calls alone:
  // they return null without a warning or an error.
  Log::ClearCaptured();
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(Data::Tuning::Instance(), nullptr);
  EXPECT_TRUE(Log::Captured().empty());
  EXPECT_TRUE(FindObjectsOfType<Service>(true).empty());
  // ...but an object already in the scenes is still found.
  auto* placed = GameObject::Create("P")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), placed);
}

TEST_F(SingletonTest, TheQuitHookSetsTheQuitFlagForGood) {
  Service::Instance();
  Application::Quit();
  // The flag is read after a full frame, so this does not tell whether it turns at Quit() or
  // during the frame.
  Step();
  EXPECT_TRUE(SingletonUtility::IsApplicationQuit);
}

// A failed load is not remembered: the first call returns null with one error, and once the file
// exists the next call loads it. After that the same object is returned.
TEST_F(SingletonTest, AssetSingletonLoadsOnceAndRetriesWhileMissing) {
  EXPECT_EQ(Data::Tuning::Instance(), nullptr);
  EXPECT_EQ(LogCount(LogLevel::Error, "Tuning cannot be instanced."), 1);
  EXPECT_FALSE(Data::Tuning::IsInstanced());
  WriteAsset("Resources/Data/Tuning.json", R"({"type": "Data.Tuning", "speed": 3})");
  Data::Tuning* t = Data::Tuning::Instance();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->speed, 3);
  EXPECT_EQ(Data::Tuning::Instance(), t);
}

TEST_F(SingletonTest, JustBehaviourRelaysVisibilityAndTheEnd) {
  auto* jb = Common::JustBehaviour::Instance();
  std::vector<bool> visible;
  int died = 0;
  jb->OnApplicationVisible.AddListener([&](bool v) { visible.push_back(v); });
  jb->OnApplicationDie.AddListener([&] {
    died++;
    EXPECT_TRUE(SingletonUtility::IsApplicationQuit);  // the quit step runs first
  });
  Application::SetPaused(true);
  Application::SetFocused(false);
  Application::SetFocused(true);
  Application::SetPaused(false);
  // Pause and focus are passed on one by one, not combined: the third event says true because
  // focus came back, although the application is still paused.
  EXPECT_EQ(visible, (std::vector<bool>{false, false, true, true}));
  Application::Quit();
  Step();
  EXPECT_EQ(died, 1);
}
