// The lifecycle order, deferred destroy, handles and delayed calls, recorded as they happen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/io/Application.h"
#include "engine/io/Json.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
// Records lifecycle hooks as strings in one shared list and compares it with exact sequences,
// while the tests advance frames by hand through Step and Frames. Recorder writes the entries,
// Driver runs a callback in the middle of a frame's Update walk, and Quiet gives the walks
// behaviours to pass over. Order of creation matters, since a Driver made before a Recorder
// updates before it. Tests empty the list after their set-up, so an expectation covers just the
// steps since the last clear. The later tests check handles, delayed calls, transforms and maths
// by their results instead.
std::vector<std::string> calls;

class Recorder : public Behaviour {
  MV_OBJECT(Recorder, Behaviour, "Tests.Recorder")
 public:
  // Read when a hook runs, so a new tag shows in later entries only.
  std::string tag = "r";
  void Fields(FieldVisitor& v) override {
    // The base visits the enabled flag; without this call, reading {"enabled": ...} through Fields
    // would change nothing.
    Behaviour::Fields(v);
    v("tag", tag);
  }

 protected:
  void Awake() override { calls.push_back(tag + ".Awake"); }
  void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
  void Start() override { calls.push_back(tag + ".Start"); }
  void Update() override { calls.push_back(tag + ".Update"); }
  void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
  void OnApplicationPause(bool p) override { calls.push_back(tag + (p ? ".Pause" : ".Resume")); }
};

// Runs `action` in its Update once it is set, then drops it.
class Driver : public Behaviour {
  MV_OBJECT(Driver, Behaviour, "Tests.LifecycleDriver")
 public:
  std::function<void()> action;

 protected:
  void Update() override {
    // Moving the action into a local keeps the callable alive for the whole call, whatever the
    // callback does to the member.
    if (auto a = std::move(action)) a();
    // A moved-from std::function has no specified content, so it is emptied explicitly. This also
    // drops an action that the callback itself has just set.
    action = nullptr;
  }
};

// A behaviour with no frame hooks of its own.
class Quiet : public Behaviour {
  MV_OBJECT(Quiet, Behaviour, "Tests.LifecycleQuiet")
};

class LifecycleTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The list outlives each test, so entries left by the one before must go.
    calls.clear();
  }
  // Adds a Recorder to the given object, or to a new one named after the tag when none is given.
  Recorder* Make(const std::string& tag, GameObject* go = nullptr) {
    go = go ? go : GameObject::Create(tag);
    // Awake runs inside AddComponent, before the tag is set: name the recorder through a template.
    auto* r = go->AddComponent<Recorder>();
    // Drops the r.Awake and r.OnEnable just recorded under the default tag. The whole list goes,
    // other recorders' entries included, so call Make before the steps whose hooks are to be
    // checked.
    calls.clear();
    r->tag = tag;
    return r;
  }
};
}  // namespace

// Start waits for the first frame and comes before the first Update; the second Step shows that it
// does not run again.
TEST_F(LifecycleTest, HooksRunInTheWrittenOrderAcrossFrames) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // inside AddComponent
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
  auto* parent = Make("p");
  auto* childGo = GameObject::Create("c");
  childGo->transform()->SetParent(parent->transform());
  Make("c", childGo);
  // Gets both Start calls over with, so that the expected list holds just the last frame.
  Step();
  calls.clear();
  // After the next Step the raw `parent` dangles; only the handle may still be asked.
  Ref<GameObject> handle = parent->gameObject();
  Destroy(parent->gameObject());
  EXPECT_TRUE(handle);  // still there until the frame ends
  Step();
  EXPECT_FALSE(handle);
  // The doomed objects still get a full frame, parent first. Teardown then goes child first, with
  // both OnDisable calls ahead of either OnDestroy.
  std::vector<std::string> expected{"p.Update",    "c.Update",    "p.LateUpdate", "c.LateUpdate",
                                    "c.OnDisable", "p.OnDisable", "c.OnDestroy",  "p.OnDestroy"};
  EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotAwakeAgain) {
  auto* parent = Make("p");
  auto* childGo = GameObject::Create("c");
  childGo->transform()->SetParent(parent->transform());
  Make("c", childGo);
  parent->gameObject()->SetActive(false);
  // Deactivation reaches the parent first, unlike destruction, which starts with the child.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(childGo->activeInHierarchy());
  // The child's own flag is untouched, which is why reactivating the parent is enough to bring it
  // back.
  EXPECT_TRUE(childGo->activeSelf());
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());  // inactive objects neither start nor update
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentAddedToAnInactiveObjectWakesWhenItIsActivated) {
  auto* go = GameObject::Create("x");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  // With the object inactive beforehand, AddComponent runs no hook; Awake is put off, not lost.
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

// The frame's walks pass over a behaviour they found unable to run until something could change that; each
// way back must bring it into the very walk that is under way, as when every behaviour was asked each time.
TEST_F(LifecycleTest, ABehaviourPassedOverWhileItCouldNotRunRunsAgainInTheWalkThatLetsItRun) {
  // `stop` makes r unable to run, between frames; `resume` undoes that from the driver's Update,
  // with a walk under way.
  struct Case {
    const char* name;
    std::function<void(Recorder*, GameObject*parent)> stop, resume;
  };
  // Sets the flag through Fields, bypassing SetEnabled, so the walks must notice the change
  // without the setter's help.
  auto readEnabled = [](Recorder* r) {
    JsonDocument doc;
    ASSERT_TRUE(Json::Parse(R"({"enabled": true})", doc));
    FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
    r->Fields(v);
  };
  // Declared outside the loop because a case's lambda captures it by reference; it is refilled for
  // each case.
  std::vector<Ref<GameObject>> fillers;
  const Case cases[] = {
      {"deactivated, then activated", [](Recorder* r, GameObject*) { r->gameObject()->SetActive(false); },
       [](Recorder* r, GameObject*) { r->gameObject()->SetActive(true); }},
      {"disabled, then enabled", [](Recorder* r, GameObject*) { r->SetEnabled(false); },
       [](Recorder* r, GameObject*) { r->SetEnabled(true); }},
      {"under a parent that went inactive, then moved to the root",
       [](Recorder*, GameObject* parent) { parent->SetActive(false); },
       [](Recorder* r, GameObject*) { r->transform()->SetParent(nullptr); }},
      {"disabled, then enabled by reading its fields", [](Recorder* r, GameObject*) { r->SetEnabled(false); },
       [&](Recorder* r, GameObject*) { readEnabled(r); }},
      {"disabled while the list was compacted, then enabled",
       [&](Recorder* r, GameObject*) {
         r->SetEnabled(false);
         // Destroy is deferred, so the fillers go at the end of the next frame, when r is already
         // disabled.
         for (auto& f : fillers) Destroy(f.get());
       },
       [](Recorder* r, GameObject*) { r->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Behaviours made before the pair, so that their going leaves the list worth compacting.
    fillers.clear();
    for (int i = 0; i < 100; ++i) fillers.emplace_back(GameObject::Create("filler"));
    for (auto& f : fillers) f->AddComponent<Driver>();
    // Made before r, so its Update comes first and r can still be reached in the same walk.
    auto* driver = GameObject::Create("driver")->AddComponent<Driver>();
    auto* parent = GameObject::Create("parent");
    // Quiet behaviours around r fill whole blocks of the list, which the walks pass over at once while
    // nothing in them can run.
    std::vector<Ref<GameObject>> quiet;
    for (int i = 0; i < 130; ++i)
      quiet.emplace_back(GameObject::Create("quiet")->AddComponent<Quiet>()->gameObject());
    auto* r = Make("r");
    for (int i = 0; i < 70; ++i)
      quiet.emplace_back(GameObject::Create("quiet")->AddComponent<Quiet>()->gameObject());
    r->transform()->SetParent(parent->transform());
    // Takes r past its Start, so that later frames record only its updates.
    Frames(2);
    c.stop(r, parent);
    // Gives the walks time to find r unable to run and begin passing over it.
    Frames(3);
    calls.clear();
    driver->action = [&] { c.resume(r, parent); };
    Step();
    // Counted rather than compared whole, because some ways back also record r.OnEnable. Exactly
    // one means r was neither missed nor run twice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Update"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.LateUpdate"), 1);
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate"}));
    // Handles are gathered before anything is destroyed: the fillers may be gone already, and
    // destroying the parent takes r along where it is still a child. The check below skips those.
    std::vector<Ref<GameObject>> made(fillers);
    made.insert(made.end(), quiet.begin(), quiet.end());
    for (GameObject* go : {driver->gameObject(), parent, r->gameObject()}) made.emplace_back(go);
    for (auto& go : made)
      if (go) DestroyImmediate(go.get());
  }
}

// What a behaviour does to those after it in the list, during a walk, counts in that very walk; one added
// during a walk waits for the next frame. `r` stands among whole blocks of quiet behaviours.
TEST_F(LifecycleTest, WhatAnEarlierBehaviourDoesToLaterOnesCountsInTheWalkUnderWay) {
  struct Case {
    const char* name;
    std::function<void(Recorder*)> act, after;  // in the driver's Update; before the next frame
    std::vector<std::string> thisFrame, nextFrame;
  };
  // Set by the last case only; until then it is an empty handle, which the clean-up skips.
  Ref<GameObject> added;
  const Case cases[] = {
      {"disabled",
       [](Recorder* r) { r->SetEnabled(false); },
       [](Recorder* r) { r->SetEnabled(true); },
       {"r.OnDisable"},
       {"r.OnEnable", "r.Update", "r.LateUpdate"}},
      {"deactivated",
       [](Recorder* r) { r->gameObject()->SetActive(false); },
       [](Recorder* r) { r->gameObject()->SetActive(true); },
       {"r.OnDisable"},
       {"r.OnEnable", "r.Update", "r.LateUpdate"}},
      {"disabled and enabled again",
       [](Recorder* r) { r->SetEnabled(false), r->SetEnabled(true); },
       [](Recorder*) {},
       {"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"},
       {"r.Update", "r.LateUpdate"}},
      {"its parent deactivated",
       [](Recorder* r) { r->transform()->parent()->gameObject()->SetActive(false); },
       [](Recorder* r) { r->transform()->parent()->gameObject()->SetActive(true); },
       {"r.OnDisable"},
       {"r.OnEnable", "r.Update", "r.LateUpdate"}},
      {"its fields read with the flag off",
       [](Recorder* r) {
         JsonDocument doc;
         ASSERT_TRUE(Json::Parse(R"({"enabled": false})", doc));
         FieldVisitor v(FieldVisitor::Mode::Read, doc, doc.GetAllocator(), nullptr);
         // Turning the flag off this way records no OnDisable, yet r misses this frame's updates.
         // The later SetEnabled(true) accordingly records no OnEnable.
         r->Fields(v);
       },
       [](Recorder* r) { r->SetEnabled(true); },
       {},
       {"r.Update", "r.LateUpdate"}},
      {"destroyed",
       [](Recorder* r) { Destroy(r); },
       [](Recorder*) {},
       {"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"},
       {}},
      {"a behaviour added",
       [&](Recorder*) { added = Make("n")->gameObject(); },
       [](Recorder*) {},
       {"r.Update", "r.LateUpdate"},
       {"n.Start", "r.Update", "n.Update", "r.LateUpdate", "n.LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ref<GameObject>> made;
    auto* driver = GameObject::Create("driver")->AddComponent<Driver>();
    made.emplace_back(driver->gameObject());
    for (int i = 0; i < 150; ++i)
      made.emplace_back(GameObject::Create("quiet")->AddComponent<Quiet>()->gameObject());
    Recorder* r = Make("r");
    auto* parent = GameObject::Create("parent");
    r->transform()->SetParent(parent->transform());
    made.emplace_back(r->gameObject());
    made.emplace_back(parent);
    for (int i = 0; i < 150; ++i)
      made.emplace_back(GameObject::Create("quiet")->AddComponent<Quiet>()->gameObject());
    Frames(3);
    calls.clear();
    // In the "destroyed" case r is gone after the Step, so this handle decides whether `after` may
    // touch the pointer.
    Ref<Recorder> alive = r;
    driver->action = [&] { c.act(r); };
    Step();
    // In the last case Make empties the list in mid-walk, so n.Awake and n.OnEnable do not appear,
    // while r.Update comes later and does.
    EXPECT_EQ(calls, c.thisFrame);
    calls.clear();
    if (alive) c.after(r);
    Step();
    // Includes the hooks that `after` sets off between the frames. For the added behaviour,
    // n.Start precedes even r.Update, although r is older.
    EXPECT_EQ(calls, c.nextFrame);
    made.push_back(added);
    for (auto& go : made)
      if (go) DestroyImmediate(go.get());
    calls.clear();
  }
}

TEST_F(LifecycleTest, AStaleHandleReadsNullEvenWhenTheSlotIsReused) {
  auto* a = GameObject::Create("a");
  Ref<GameObject> ra = a;
  DestroyImmediate(a);
  auto* b = GameObject::Create("b");  // likely takes the freed slot
  // Must hold whether or not b took the slot: the old handle may not resolve to the new object.
  EXPECT_FALSE(ra);
  EXPECT_EQ(Ref<GameObject>(b)->name(), "b");
}

TEST_F(LifecycleTest, KeyedDelayedCallsReplaceThePendingOneAndDieWithTheirObject) {
  auto* r = Make("r");
  std::vector<int> fired;
  r->Invoke("k", 1.0, [&] { fired.push_back(1); });
  r->Invoke("k", 2.0, [&] { fired.push_back(2); });  // replaces the first
  r->Invoke("other", 0.5, [&] { fired.push_back(3); });
  // Past both 0.5 s and the first call's 1.0 s, so the absence of 1 shows that it was replaced,
  // not merely late.
  Frames(90, 1.f / 60);  // 1.5 s
  EXPECT_EQ(fired, (std::vector<int>{3}));
  EXPECT_TRUE(r->IsInvoking("k"));
  // 130 frames in all, about 2.17 s, which passes the replacement's 2.0 s.
  Frames(40, 1.f / 60);
  EXPECT_EQ(fired, (std::vector<int>{3, 2}));
  r->Invoke("late", 0.1, [&] { fired.push_back(4); });
  // "late" is still pending here and goes with the object, so 4 is never recorded.
  Destroy(r->gameObject());
  Frames(30);
  EXPECT_EQ(fired, (std::vector<int>{3, 2}));
}

TEST_F(LifecycleTest, PauseReachesActiveBehaviours) {
  Make("a");
  auto* off = Make("off");
  off->gameObject()->SetActive(false);
  // Drops the off.OnDisable that the deactivation recorded.
  calls.clear();
  Application::SetPaused(true);
  Application::SetPaused(false);
  // Both hooks run inside SetPaused; no frame has to pass.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(LifecycleTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
  auto* r = Make("r");
  r->gameObject()->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), r);
}

TEST_F(LifecycleTest, WorldTransformsComposeAndSurviveReparenting) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  a->transform()->SetLocalPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  a->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  b->transform()->SetPosition({1, 2, 3});
  // The offset from a is (-9, 2, 3); undoing a's turn and its scale of 2 gives a local y of 1, for
  // example.
  b->transform()->SetParent(a->transform());  // world pose kept
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  Vector3 local = b->transform()->localPosition();
  // Taking the local position back through a's turn, scale and offset must give the world position
  // again.
  Vector3 back = a->transform()->TransformPoint(local);
  EXPECT_NEAR(back.z, 3, 1e-4);
  // The parent's scale of 2 is offset by a local scale of 0.5.
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-4);
}

TEST(MathTest, RoundingAndAngles) {
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves go to the even neighbour
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  // The shortest signed turn: 10 - 350 is -340, and a full circle more makes 20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  // Wraps into the range from 0 up to 5 even for negative input: -1 + 5 is 4.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 5), 4);
  float v = 0;
  float x = 0;
  // `v` carries the velocity from one call to the next, so it must persist across the loop. 600
  // steps make 10 s, over 30 times the smoothing time of 0.3 s.
  for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.f / 60);
  EXPECT_NEAR(x, 10, 1e-3);
}
