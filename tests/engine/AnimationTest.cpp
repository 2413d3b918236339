// The legacy clip player over deterministic frames: state time, speed and wrap modes, playing by name,
// events crossed (also backwards and across loops), curves written into component fields, blending by
// weight, and players and clips loaded from files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// A component the clips animate and that hears from the player.
class Rig : public Behaviour, public AnimationReceiver {
  MV_OBJECT(Rig, Behaviour, "Tests.AnimationRig")
 public:
  float height = 0;
  Vector3 offset;
  Ref<GameObject> unrelated;
  int applied = 0;
  std::vector<std::string> events;

  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("height", height)("offset", offset)("unrelated", unrelated);
  }
  void OnDidApplyAnimationProperties() override { applied++; }
  void OnAnimationEvent(const AnimationEvent& e, AnimationState& s) override {
    events.push_back(s.name() + ":" + e.functionName);
  }
};

class AnimationTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterType<Rig>();
  }
  static AnimationClip* Clip(const std::string& name, float length, WrapMode mode = WrapMode::Default) {
    auto* c = DataAsset::Create<AnimationClip>();
    c->SetName(name);
    c->SetLength(length);
    c->SetWrapMode(mode);
    return c;
  }
  static AnimationEvent Event(float time, const std::string& fn) {
    AnimationEvent e;
    e.time = time;
    e.functionName = fn;
    return e;
  }
  // A player on an inactive object, so nothing plays before the test says so.
  Animation* Player(std::vector<AnimationClip*> clips) {
    auto* go = GameObject::Create("Animated");
    go->SetActive(false);
    auto* a = go->AddComponent<Animation>();
    a->SetPlayAutomatically(false);
    for (auto* c : clips) a->AddClip(c, c->name());
    go->SetActive(true);
    return a;
  }
};

}  // namespace

TEST_F(AnimationTest, StateTimeFollowsSpeedAndTheWrapModeDecidesTheEnd) {
  struct Case {
    const char* what;
    WrapMode mode;
    float speed;
    int frames;
    bool playing;
    float time, normalized;
  };
  // A 2 s clip stepped by 0.5 s frames.
  const std::vector<Case> cases = {
      {"once, part way", WrapMode::Once, 1, 3, true, 1.5f, 0.75f},
      {"once, at its end it stops and rewinds", WrapMode::Once, 1, 4, false, 0, 0},
      {"default is once", WrapMode::Default, 1, 4, false, 0, 0},
      {"loop runs past its length", WrapMode::Loop, 1, 5, true, 2.5f, 1.25f},
      {"ping-pong too", WrapMode::PingPong, 1, 5, true, 2.5f, 1.25f},
      {"clamp forever keeps playing", WrapMode::ClampForever, 1, 6, true, 3, 1.5f},
      {"double speed", WrapMode::Once, 2, 1, true, 1, 0.5f},
      {"speed 0 holds", WrapMode::Once, 0, 5, true, 0, 0},
  };
  for (const auto& c : cases) {
    Animation* a = Player({Clip("Move", 2, c.mode)});
    ASSERT_TRUE(a->Play("Move"));
    AnimationState* s = (*a)["Move"];
    s->SetSpeed(c.speed);
    Frames(c.frames, 0.5f);
    EXPECT_EQ(a->IsPlaying("Move"), c.playing) << c.what;
    EXPECT_EQ(s->time(), c.time) << c.what;
    EXPECT_EQ(s->normalizedTime(), c.normalized) << c.what;
    EXPECT_EQ(s->length(), 2) << c.what;
  }
}

TEST_F(AnimationTest, BackwardsOnceClipStopsAtTheStart) {
  Animation* a = Player({Clip("Fold", 2)});
  a->Play("Fold");
  AnimationState* s = (*a)["Fold"];
  s->SetTime(1);
  s->SetSpeed(-1);
  Step(0.5f);
  EXPECT_EQ(s->time(), 0.5f);
  Step(0.5f);
  EXPECT_FALSE(s->enabled());
}

TEST_F(AnimationTest, PlayByNameStopsTheOthersAndUnknownNamesFail) {
  Animation* a = Player({Clip("Show", 1), Clip("Hide", 1)});
  EXPECT_EQ(a->GetClipCount(), 2);
  a->Play("Show");
  Step(0.5f);
  EXPECT_TRUE(a->Play("Hide"));
  EXPECT_FALSE(a->IsPlaying("Show"));
  EXPECT_EQ((*a)["Show"]->time(), 0);  // stopped means rewound
  EXPECT_EQ((*a)["Hide"]->weight(), 1);
  EXPECT_TRUE(a->isPlaying());

  EXPECT_FALSE(a->Play("Spin"));
  EXPECT_EQ(LogCount(LogLevel::Warning, "Spin"), 1);
  EXPECT_EQ((*a)["Spin"], nullptr);
  EXPECT_TRUE(a->IsPlaying("Hide"));

  a->Stop();
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, ADisabledPlayerOrAnInactiveObjectDoesNotAdvance) {
  Animation* a = Player({Clip("Idle", 10)});
  a->Play("Idle");
  a->SetEnabled(false);
  Step(1);
  EXPECT_EQ((*a)["Idle"]->time(), 0);
  a->SetEnabled(true);
  a->gameObject()->SetActive(false);
  Step(1);
  EXPECT_EQ((*a)["Idle"]->time(), 0);
  a->gameObject()->SetActive(true);
  Step(1);
  EXPECT_EQ((*a)["Idle"]->time(), 1);
}

TEST_F(AnimationTest, EventsFireOncePerCrossingInTimeOrder) {
  AnimationClip* clip = Clip("Swing", 1, WrapMode::Loop);
  clip->SetEvents({Event(1, "End"), Event(0.5f, "Half"), Event(0, "Start")});
  Animation* a = Player({clip});
  auto* rig = a->gameObject()->AddComponent<Rig>();
  std::vector<std::string> heard;
  a->onEvent().Add([&](const AnimationEvent& e, AnimationState& s) {
    heard.push_back(e.functionName + "@" + std::to_string(static_cast<int>(s.time() * 100)));
  });

  a->Play("Swing");
  std::vector<std::vector<std::string>> perFrame;
  for (int i = 0; i < 5; ++i) {
    rig->events.clear();
    Step(0.25f);
    perFrame.push_back(rig->events);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"Swing:Start"},               // the first move also takes its starting time
      {"Swing:Half"},                //
      {},                            //
      {"Swing:End", "Swing:Start"},  // the loop point ends one pass and starts the next
      {},
  };
  EXPECT_EQ(perFrame, expected);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[1], "Half@50");  // listeners see the state as it is after the frame

  // One long frame crosses every loop it spans.
  rig->events.clear();
  Step(2);
  EXPECT_EQ(rig->events, (std::vector<std::string>{"Swing:Half", "Swing:End", "Swing:Start", "Swing:Half",
                                                   "Swing:End", "Swing:Start"}));
}

TEST_F(AnimationTest, EventsFireBackwardsAndOnTheWayBackOfAPingPong) {
  AnimationClip* clip = Clip("Door", 2, WrapMode::PingPong);
  clip->SetEvents({Event(0.5f, "Latch"), Event(1.5f, "Hinge")});
  Animation* a = Player({clip});
  auto* rig = a->gameObject()->AddComponent<Rig>();
  a->Play("Door");
  Frames(5, 0.5f);  // 0 → 2.5: out to the end and back to 1.5
  EXPECT_EQ(rig->events, (std::vector<std::string>{"Door:Latch", "Door:Hinge", "Door:Hinge"}));

  rig->events.clear();
  AnimationState* s = (*a)["Door"];
  s->SetWrapMode(WrapMode::Once);
  s->SetTime(1);
  s->SetSpeed(-1);
  Frames(2, 0.5f);  // 1 → 0, backwards, stopping at the start
  EXPECT_EQ(rig->events, (std::vector<std::string>{"Door:Latch"}));
  EXPECT_FALSE(s->enabled());
}

TEST_F(AnimationTest, CurvesWriteComponentFieldsAndTellTheComponent) {
  auto* root = GameObject::Create("Show");
  root->SetActive(false);
  auto* rig = root->AddComponent<Rig>();
  auto* arm = GameObject::Create("Arm");
  arm->transform()->SetParent(root->transform());
  arm->transform()->SetLocalPosition({3, 0, 4});
  auto* armRenderer = arm->AddComponent<Renderer>();
  auto* a = root->AddComponent<Animation>();
  a->SetPlayAutomatically(false);
  root->SetActive(true);

  AnimationClip* clip = Clip("Rise", 0);
  clip->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 0, 2, 10));
  clip->SetCurve("", "Tests.AnimationRig", "offset.z", AnimationCurve::Linear(0, 1, 2, -1));
  clip->SetCurve("Arm", "Engine.Transform", "position.y", AnimationCurve::Linear(0, 0, 2, 4));
  clip->SetCurve("Arm", "Engine.Transform", "eulerAngles.y", AnimationCurve::Linear(0, 0, 2, 90));
  clip->SetCurve("Arm", "Engine.Renderer", "enabled", AnimationCurve::Constant(0, 2, 0));
  clip->SetCurve("Missing", "Engine.Transform", "position.x", AnimationCurve::Constant(0, 2, 9));
  EXPECT_EQ(clip->length(), 2);  // from the curves' last keys
  a->AddClip(clip, "Rise");
  a->Play("Rise");

  Step(0.5f);
  EXPECT_EQ(rig->height, 2.5f);
  EXPECT_EQ(rig->offset, Vector3(0, 0, 0.5f));
  EXPECT_EQ(arm->transform()->localPosition(), Vector3(3, 1, 4));  // only the animated component moved
  EXPECT_NEAR(arm->transform()->localEulerAngles().y, 22.5f, 1e-3f);
  EXPECT_FALSE(armRenderer->enabled());
  EXPECT_EQ(rig->applied, 1);

  // At its end a Once clip is applied there, then stops.
  Frames(4, 0.5f);
  EXPECT_EQ(rig->height, 10);
  EXPECT_EQ(rig->applied, 4);
  EXPECT_FALSE(a->isPlaying());
  Step(0.5f);
  EXPECT_EQ(rig->applied, 4);

  // Seeking: the time set and Sample applies it at once, with nothing advanced and nothing fired.
  a->Play("Rise");
  AnimationState* s = (*a)["Rise"];
  s->SetTime(1);
  s->SetSpeed(0);
  a->Sample();
  EXPECT_EQ(rig->height, 5);
  EXPECT_EQ(s->time(), 1);
}

TEST_F(AnimationTest, PlayingStatesBlendByWeight) {
  AnimationClip* low = Clip("Low", 0);
  low->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Constant(0, 1, 0));
  AnimationClip* high = Clip("High", 0);
  high->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Constant(0, 1, 8));
  Animation* a = Player({low, high});
  auto* rig = a->gameObject()->AddComponent<Rig>();
  a->Play("Low");
  (*a)["High"]->SetEnabled(true);  // an enabled state plays alongside, at its own weight
  Step(0.1f);
  EXPECT_EQ(rig->height, 0);  // weight 0 adds nothing
  (*a)["High"]->SetWeight(3);
  Step(0.1f);
  EXPECT_EQ(rig->height, 6);  // (0 × 1 + 8 × 3) / 4
}

TEST_F(AnimationTest, StatesGoWithTheirClips) {
  Animation* a = Player({Clip("Show", 1), Clip("Hide", 1)});
  Ref<AnimationState> hide = (*a)["Hide"];
  a->RemoveClip("Hide");
  EXPECT_FALSE(hide);
  EXPECT_EQ(a->GetClipCount(), 1);
  Ref<AnimationState> show = (*a)["Show"];
  DestroyImmediate(a->gameObject());
  EXPECT_FALSE(show);
}

TEST_F(AnimationTest, PlayersAndClipsLoadFromFilesAndPlayAutomatically) {
  WriteAsset("Resources/Clips/PanelShow.json",
             R"({"type": "Engine.AnimationClip", "name": "PanelShow", "length": 0.5,
      "wrapMode": 1, "events": [{"time": 0.5, "functionName": "Shown", "intParameter": 3}],
      "curves": [{"type": "Tests.AnimationRig", "property": "height", "curve": {"keys": [
          {"time": 0, "value": 0, "outTangent": 4}, {"time": 0.5, "value": 2, "inTangent": 4}]}}]})");
  WriteAsset("Resources/Clips/PanelHide.json", R"({"type": "Engine.AnimationClip", "length": 0.25})");
  WriteAsset("Resources/UI/Panel.json", R"({"gameObject": {"name": "Panel", "id": 1, "components": [
      {"type": "Tests.AnimationRig", "id": 2},
      {"type": "Engine.Animation", "id": 3, "clip": "Clips/PanelShow",
       "clips": ["Clips/PanelShow", "Clips/PanelHide"]}]}})");
  auto* tpl = Resources::Load<GameObject>("UI/Panel");
  ASSERT_NE(tpl, nullptr);
  GameObject* panel = Instantiate(tpl);
  auto* a = panel->GetComponent<Animation>();
  auto* rig = panel->GetComponent<Rig>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(rig, nullptr);

  std::vector<std::string> names;
  for (AnimationState* s : a->states()) names.push_back(s->name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"PanelShow", "PanelHide"}));  // a clip without a name takes its file's
  EXPECT_TRUE(a->IsPlaying("PanelShow"));  // the default clip, played as the clone woke
  EXPECT_EQ((*a)["PanelHide"]->length(), 0.25f);

  int shownWith = 0;
  a->onEvent().Add([&](const AnimationEvent& e, AnimationState&) { shownWith = e.intParameter; });
  Step(0.25f);
  EXPECT_NEAR(rig->height, 1, 1e-5f);
  Step(0.25f);
  EXPECT_EQ(rig->height, 2);
  EXPECT_EQ(shownWith, 3);
  EXPECT_EQ(rig->events, (std::vector<std::string>{"PanelShow:Shown"}));
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, AClipThatSamplesWhereItDidWritesNothingAgainUntilItMoves) {
  struct Case {
    const char* what;
    WrapMode mode;
    float speed;
  };
  // Each clip raises "height" over 2 s; frames of 0.5 s. A write is counted once per frame it happens.
  const Case cases[] = {
      {"paused at speed 0", WrapMode::Once, 0},
      {"held at its end", WrapMode::ClampForever, 1},
      {"stopped at its end", WrapMode::Once, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationClip* clip = Clip("Rise", 2, c.mode);
    clip->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 0, 2, 10));
    Animation* a = Player({clip});
    auto* rig = a->gameObject()->AddComponent<Rig>();
    a->Play("Rise");
    AnimationState* s = (*a)["Rise"];
    s->SetSpeed(c.speed);
    s->SetTime(c.speed == 0 ? 1 : 0);
    Frames(6, 0.5f);
    const float settled = c.speed == 0 ? 5 : 10;
    EXPECT_EQ(rig->height, settled);
    const int writes = rig->applied;
    EXPECT_EQ(writes, c.speed == 0 ? 1 : 4);
    // Values the game sets itself are not written over while the clip stays where it is.
    rig->height = -1;
    Frames(5, 0.5f);
    EXPECT_EQ(rig->applied, writes);
    EXPECT_EQ(rig->height, -1);
    if (!s->enabled()) continue;
    // A new time, a new weight or a changed curve is written at the next frame.
    s->SetTime(0.5f);
    Step(0.f);
    EXPECT_EQ(rig->height, 2.5f);
    s->SetWeight(2);
    Step(0.f);
    EXPECT_EQ(rig->applied, writes + 2);
    clip->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 100, 2, 110));
    Step(0.f);
    EXPECT_EQ(rig->height, 102.5f);
    // Sample always writes.
    rig->height = -1;
    a->Sample();
    EXPECT_EQ(rig->height, 102.5f);
  }
}

TEST_F(AnimationTest, CurvesFollowTheirTargetsWhenTheHierarchyChanges) {
  auto* root = GameObject::Create("Show");
  root->SetActive(false);
  auto* a = root->AddComponent<Animation>();
  a->SetPlayAutomatically(false);
  auto* first = GameObject::Create("Arm");
  first->transform()->SetParent(root->transform());
  root->SetActive(true);
  AnimationClip* clip = Clip("Lift", 4, WrapMode::Loop);
  clip->SetCurve("Arm", "Engine.Transform", "position.y", AnimationCurve::Linear(0, 0, 4, 4));
  clip->SetCurve("Arm", "Engine.Transform", "scale.x", AnimationCurve::Linear(0, 1, 4, 3));
  a->AddClip(clip, "Lift");
  a->Play("Lift");
  Step(1);
  EXPECT_EQ(first->transform()->localPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(first->transform()->localScale(), Vector3(1.5f, 1, 1));

  // The path now names another object: the next frame writes there and leaves the first one be.
  first->SetName("Old arm");
  auto* second = GameObject::Create("Arm");
  second->transform()->SetParent(root->transform());
  Step(1);
  EXPECT_EQ(first->transform()->localPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(second->transform()->localPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(second->transform()->localScale(), Vector3(2, 1, 1));

  // Moved out from under the player, it is no longer animated; a destroyed target is skipped.
  second->transform()->SetParent(nullptr);
  Step(1);
  EXPECT_EQ(second->transform()->localPosition(), Vector3(0, 2, 0));
  second->transform()->SetParent(root->transform());
  DestroyImmediate(second);
  Step(1);
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

// A player whose states have all stopped rests; it must move again in the very frame one of its states
// starts, however it starts: as it would if every player were asked every frame.
TEST_F(AnimationTest, APlayerAtRestMovesInTheFrameOneOfItsStatesStarts) {
  AnimationClip* tick = Clip("Tick", 1, WrapMode::Loop);
  tick->SetEvents({Event(0.25f, "Go")});
  Animation* earlier = Player({tick});  // before the resting one in the frame's order
  AnimationClip* rise = Clip("Rise", 0);
  rise->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 0, 2, 10));
  Animation* resting = Player({rise});
  auto* rig = resting->gameObject()->AddComponent<Rig>();
  earlier->onEvent().Add([&](const AnimationEvent&, AnimationState&) { resting->Play("Rise"); });

  struct Case {
    const char* name;
    std::function<void()> start;
  };
  const Case cases[] = {
      {"played between frames", [&] { resting->Play("Rise"); }},
      {"a state enabled by hand",
       [&] {
         AnimationState* s = (*resting)["Rise"];
         s->SetWeight(1);
         s->SetEnabled(true);
       }},
      {"played by a clip event of an earlier player in the same frame", [&] { earlier->Play("Tick"); }},
      {"enabled again, playing by itself",
       [&] {
         resting->SetClip(rise);
         resting->SetPlayAutomatically(true);
         resting->SetEnabled(false);
         resting->SetEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    earlier->Stop();
    resting->Play("Rise");
    Frames(6, 0.5f);  // played to its end, stopped, and at rest
    ASSERT_FALSE(resting->isPlaying());
    rig->height = -1;
    Step(0.5f);
    EXPECT_EQ(rig->height, -1);  // at rest it writes nothing
    c.start();
    Step(0.5f);
    EXPECT_TRUE(resting->IsPlaying("Rise"));
    EXPECT_EQ(rig->height, 2.5f);  // half a second in, moved in the frame it started
    resting->SetPlayAutomatically(false);
  }
}

// A clip held at its end (clamped for ever) samples the same place every frame: its player only moves
// the state's time, until any change to the clip, the player or the state makes it look again.
TEST_F(AnimationTest, AClipHeldAtItsEndFollowsEveryChangeMadeToIt) {
  struct Case {
    const char* name;
    std::function<void(Animation*, AnimationState*, AnimationClip*)> change;
    float height;  // after the next half-second frame; -1: nothing written
  };
  const Case cases[] = {
      {"nothing", [](Animation*, AnimationState*, AnimationClip*) {}, -1},
      {"its time set back", [](Animation*, AnimationState* s, AnimationClip*) { s->SetTime(1); }, 7.5f},
      {"turned back from its end",
       [](Animation*, AnimationState* s, AnimationClip*) {
         s->SetTime(2);
         s->SetSpeed(-1);
       },
       7.5f},
      {"its curve changed",
       [](Animation*, AnimationState*, AnimationClip* c) {
         c->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 0, 2, 20));
       },
       20},
      {"its wrap mode turned to a loop",
       [](Animation*, AnimationState* s, AnimationClip*) { s->SetWrapMode(WrapMode::Loop); }, 0},
      {"rewound", [](Animation* a, AnimationState*, AnimationClip*) { a->Rewind(); }, 2.5f},
      {"its object switched off and on",
       [](Animation* a, AnimationState*, AnimationClip*) {
         a->gameObject()->SetActive(false);
         a->gameObject()->SetActive(true);
       },
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationClip* rise = Clip("Rise", 0, WrapMode::ClampForever);
    rise->SetCurve("", "Tests.AnimationRig", "height", AnimationCurve::Linear(0, 0, 2, 10));
    Animation* a = Player({rise});
    auto* rig = a->gameObject()->AddComponent<Rig>();
    a->Play("Rise");
    AnimationState* state = (*a)["Rise"];
    Frames(6, 0.5f);
    EXPECT_EQ(rig->height, 10);
    rig->height = -1;  // another writer: a held clip does not write again
    Step(0.5f);
    EXPECT_EQ(rig->height, -1);
    EXPECT_EQ(state->time(), 3.5f);  // held, its time still runs on
    EXPECT_TRUE(a->IsPlaying("Rise"));
    c.change(a, state, rise);
    Step(0.5f);
    EXPECT_EQ(rig->height, c.height);
    DestroyImmediate(a->gameObject());
  }
}
