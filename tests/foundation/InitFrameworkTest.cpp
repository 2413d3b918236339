// The readiness handshake: announcements, the asset form, the scene form with one instance.
#include <gtest/gtest.h>

#include "foundation/InitFramework.h"
#include "tests/support/World.h"

using namespace engine;
using Common::InitFramework;

namespace Data {
// The asset form: a singleton loaded from data that hands out its own event, so callbacks attached
// to it last as long as the asset does.
class Store : public Common::SingletonAsset<Store>, public Common::IInitIndicator {
  MV_OBJECT(Store, DataAsset, "Data.Store")
 public:
  Common::InitializedEvent& OnInitialized() override { return onInitialized; }
  Common::InitializedEvent onInitialized;
};
}  // namespace Data

namespace Gameplay {
// The scene form: a singleton that lives on a game object and can be destroyed and made again,
// which the asset form is not put through here.
class Director : public Common::SingletonBehaviour<Director>, public Common::IInitIndicator {
  MV_OBJECT(Director, Behaviour, "Gameplay.Director")
 public:
  Common::InitializedEvent& OnInitialized() override { return onInitialized; }
  Common::InitializedEvent onInitialized;
  bool announceInAwake = false;

 protected:
  // The base call comes first because it stores the instance, which is when a waiting watcher
  // attaches. Announcing before it would reach nobody.
  void Awake() override {
    SingletonBehaviour::Awake();
    if (announceInAwake) InitFramework::SetInitialized(this);
  }
};
}  // namespace Gameplay

namespace {
// Carries both dependency tags, so one object can wait for either singleton.
class Waiter : public Common::IDependOnInit<Data::Store>, public Common::IDependOnInit<Gameplay::Director> {};

class InitFrameworkTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Both types are registered before anything is loaded, as the JSON below names its type by
    // text.
    RegisterType<Data::Store>();
    RegisterType<Gameplay::Director>();
    WriteAsset("Resources/Data/Store.json", R"({"type": "Data.Store"})");
  }
  Waiter waiter;
};
}  // namespace

TEST_F(InitFrameworkTest, ThreeAnnouncementsRunAnEarlyCallbackThreeTimes) {
  int runs = 0;
  // The explicit std::function picks the form without an argument. The callback stays attached
  // after it runs, so three announcements call it three times.
  InitFramework::AfterInit<Data::Store>(&waiter, std::function<void()>([&] { runs++; }));
  EXPECT_EQ(runs, 0);
  auto* store = Data::Store::Instance();
  for (int i = 0; i < 3; ++i) InitFramework::SetInitialized(store);
  EXPECT_EQ(runs, 3);
  // The first announcement is plain information and the two repeats are warnings, which adds up to
  // three.
  EXPECT_EQ(LogCount(LogLevel::Info, "Data.Store is initialized"), 1);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Data.Store is initialized again"), 2);
}

TEST_F(InitFrameworkTest, ALateCallbackRunsAtOnceAndNeverAgain) {
  auto* store = Data::Store::Instance();
  InitFramework::SetInitialized(store);
  int runs = 0;
  Data::Store* got = nullptr;
  // This form receives the instance. As the store is already ready, the callback is called and not
  // attached, so the later announcement does not reach it.
  InitFramework::AfterInit<Data::Store>(&waiter, std::function<void(Data::Store*)>([&](Data::Store* s) {
    runs++;
    got = s;
  }));
  EXPECT_EQ(runs, 1);  // before AfterInit returned
  EXPECT_EQ(got, store);
  InitFramework::SetInitialized(store);
  EXPECT_EQ(runs, 1);
}

TEST_F(InitFrameworkTest, SceneFormServesOnlyTheFirstInstanceWhenAsked) {
  int runs = 0;
  // The last argument asks for the first instance only. No Director exists yet, so the wait begins
  // before there is an object to attach to.
  InitFramework::AfterInit<Gameplay::Director>(&waiter, std::function<void()>([&] { runs++; }), true);
  auto* first = Gameplay::Director::Instance();
  EXPECT_EQ(runs, 0);  // attached, not called: it waits for the announcement
  InitFramework::SetInitialized(first);
  EXPECT_EQ(runs, 1);
  // The handle is copied before the object is destroyed, because the pointer may not be used
  // afterwards.
  ObjectHandle firstHandle = first->handle();
  DestroyImmediate(first->gameObject());
  EXPECT_TRUE(InitFramework::IsInitialized(firstHandle));  // readiness outlives the object
  // With the first one gone, this makes a new instance. Its announcement must not run the callback
  // again, which has already had its one instance.
  auto* second = Gameplay::Director::Instance();
  EXPECT_FALSE(InitFramework::IsInitialized(second));  // a new object starts not ready
  InitFramework::SetInitialized(second);
  EXPECT_EQ(runs, 1);
}

TEST_F(InitFrameworkTest, SceneFormCatchesAnInstanceAnnouncedInTheFrameItWasMade) {
  int runs = 0;
  InitFramework::AfterInit<Gameplay::Director>(&waiter, std::function<void()>([&] { runs++; }), true);
  // The watcher attaches while the instance is being stored, before it announces itself.
  auto* go = GameObject::Create("D");
  // Kept inactive so that the flag is set before Awake reads it. Activating then stores and
  // announces the instance in one call, and no frame passes before the check.
  go->SetActive(false);
  go->AddComponent<Gameplay::Director>()->announceInAwake = true;
  go->SetActive(true);
  EXPECT_EQ(runs, 1);
}

TEST_F(InitFrameworkTest, SceneFormOnAReadyInstanceRunsAtOnce) {
  auto* d = Gameplay::Director::Instance();
  InitFramework::SetInitialized(d);
  int runs = 0;
  InitFramework::AfterInit<Gameplay::Director>(&waiter, std::function<void()>([&] { runs++; }), true);
  // No step is made in between, so the callback must have run inside AfterInit itself.
  EXPECT_EQ(runs, 1);
}
