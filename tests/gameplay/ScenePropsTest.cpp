// The scene props on virtual time: the running light chain's patterns and its bad settings, the wandering
// lights switched off and on, jumps and their way back, frame and texture animation, curve offsets,
// randomized rotation under a seeded source, delayed and sequenced starts, and the background cars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Random.h"
#include "gameplay/AnimationAsSequence.h"
#include "gameplay/AnimationCallsWrapper.h"
#include "gameplay/AnimatorStarter.h"
#include "gameplay/AutoRotation.h"
#include "gameplay/CarController.h"
#include "gameplay/CurveBasedAutoPosition.h"
#include "gameplay/DestroySelf.h"
#include "gameplay/InRowLightSwitcher.h"
#include "gameplay/Jump.h"
#include "gameplay/MovingOffset.h"
#include "gameplay/ScreenAnimation.h"
#include "gameplay/SpookyLights.h"
#include "tests/support/World.h"

using namespace engine;
using Gameplay::InRowLightSwitcher;

namespace {

class ScenePropsTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    WriteAsset("Resources/Test/On.json", R"({"type": "Engine.Material", "colors": {"_Color": "#FFE070FF"}})");
    WriteAsset("Resources/Test/Off.json",
               R"({"type": "Engine.Material", "colors": {"_Color": "#303030FF"}})");
    on = Resources::Load<Material>("Test/On");
    off = Resources::Load<Material>("Test/Off");
  }

  // An object made from a template written for the test (each its own file, as loaded templates are kept).
  GameObject* FromTemplate(const std::string& objectJson) {
    const std::string path = "Test/Prop" + std::to_string(++templates_);
    WriteAsset("Resources/" + path + ".json", R"({"gameObject": )" + objectJson + "}");
    return Instantiate(Resources::Load<GameObject>(path));
  }

  // A chain of n lights under one object, the switcher given in `switcher` (its lights filled in).
  InRowLightSwitcher* Chain(int n, const std::string& switcher) {
    std::string children, ids;
    for (int i = 0; i < n; ++i) {
      children += std::string(i ? "," : "") + R"({"name": "Light)" + std::to_string(i) + R"(", "id": )" +
                  std::to_string(10 + i) + R"(, "components": [{"type": "Engine.MeshRenderer", "id": )" +
                  std::to_string(100 + i) + "}]}";
      ids += std::string(i ? "," : "") + std::to_string(100 + i);
    }
    GameObject* go =
        FromTemplate(R"({"name": "Chain", "components": [)" + switcher.substr(0, switcher.size() - 1) +
                     R"(, "enabledMaterial": "Test/On", "disabledMaterial": "Test/Off", "lights": [)" + ids +
                     R"(]}], "children": [)" + children + "]}");
    chainLights.clear();
    for (int i = 0; i < n; ++i)
      chainLights.push_back(
          go->transform()->Find("Light" + std::to_string(i))->gameObject()->GetComponent<MeshRenderer>());
    return go->GetComponent<InRowLightSwitcher>();
  }
  std::set<int> Lit() const {
    std::set<int> out;
    for (size_t i = 0; i < chainLights.size(); ++i)
      if (chainLights[i]->sharedMaterial() == on) out.insert(static_cast<int>(i));
    return out;
  }

  Material* on = nullptr;
  Material* off = nullptr;
  std::vector<MeshRenderer*> chainLights;
  int templates_ = 0;
};

TEST_F(ScenePropsTest, EightLightsRunByOneLightPerDelayInTheirDirection) {
  struct Case {
    const char* direction;
    int step;
    std::vector<std::set<int>> ticks;  // at once, then after each delay
  };
  const Case cases[] = {
      {"0", 2, {{0, 2, 4, 6}, {1, 3, 5, 7}, {0, 2, 4, 6}}},
      {"1", 2, {{0, 2, 4, 6}, {1, 3, 5, 7}, {0, 2, 4, 6}}},
      {"0", 3, {{0, 3, 6}, {1, 4, 7}, {2, 5}, {0, 3, 6}}},  // clockwise: the lit set moves forward
      {"1", 3, {{0, 3, 6}, {2, 5}, {1, 4, 7}, {0, 3, 6}}},  // counterclockwise: backward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("direction ") + c.direction + ", step " + std::to_string(c.step));
    InRowLightSwitcher* chain =
        Chain(8, std::string(R"({"type": "Gameplay.InRowLightSwitcher", "direction": )") + c.direction +
                     R"(, "stepSize": )" + std::to_string(c.step) + "}");
    ASSERT_TRUE(chain->IsBlinking());
    for (size_t tick = 0; tick < c.ticks.size(); ++tick) {
      EXPECT_EQ(Lit(), c.ticks[tick]) << "tick " << tick;
      Frames(2, 0.2f);
      EXPECT_EQ(Lit(), c.ticks[tick]) << "still tick " << tick << " before the default half second";
      Step(0.1f);
    }
    chain->gameObject()->SetActive(false);
    EXPECT_FALSE(chain->IsBlinking());
    Destroy(chain->gameObject());
    Step();
  }
}

TEST_F(ScenePropsTest, ALightChainWithBadSettingsNeitherFailsNorSpins) {
  // A step below 1 keeps every light lit, with one warning; a delay of zero, below zero or no number
  // moves the pattern once a frame.
  struct Case {
    int step;
    float delay;
    std::vector<std::set<int>> frames;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 0.5f, {{0, 1, 2, 3}, {0, 1, 2, 3}}}, {-2, 0.5f, {{0, 1, 2, 3}, {0, 1, 2, 3}}},
      {2, 0, {{0, 2}, {1, 3}, {0, 2}}},        {2, -1, {{0, 2}, {1, 3}, {0, 2}}},
      {2, nan, {{0, 2}, {1, 3}, {0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + ", delay " + std::to_string(c.delay));
    InRowLightSwitcher* chain = Chain(4, R"({"type": "Gameplay.InRowLightSwitcher", "enabled": false})");
    chain->SetPattern(InRowLightSwitcher::Direction::Counterclockwise, c.step, c.delay);
    const int warnings = LogCount(LogLevel::Warning, "is below 1; every light stays lit");
    chain->SetEnabled(true);
    EXPECT_EQ(LogCount(LogLevel::Warning, "is below 1; every light stays lit") - warnings,
              c.step < 1 ? 1 : 0);
    for (const std::set<int>& lit : c.frames) {
      EXPECT_EQ(Lit(), lit);
      Step(c.delay > 0 ? c.delay : 1.f / 60);
    }
    Destroy(chain->gameObject());
    Step();
  }
  // No lights: nothing to run.
  GameObject* empty =
      FromTemplate(R"({"name": "Empty", "components": [{"type": "Gameplay.InRowLightSwitcher"}]})");
  EXPECT_FALSE(empty->GetComponent<InRowLightSwitcher>()->IsBlinking());
  Frames(40, 0.05f);
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(ScenePropsTest, WanderingLightsRunOneMoveAndOneBlinkLoopHoweverOftenSwitched) {
  GameObject* group = FromTemplate(R"({"name": "Spooky", "components": [{"type": "Gameplay.SpookyLights",
      "enabledMaterial": "Test/On", "disabledMaterial": "Test/Off", "movingDuration": 1, "movingCooldown": 5,
      "lightMovementCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                      {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
      "durationLightCurve": {"keys": [{"time": 0, "value": 0.5}]},
      "cooldownLightCurve": {"keys": [{"time": 0, "value": 0.25}]}}],
    "children": [
      {"name": "A", "position": [0, 0, 0], "components": [{"type": "Engine.MeshRenderer"}]},
      {"name": "B", "position": [4, 0, 0], "components": [{"type": "Engine.MeshRenderer"}]},
      {"name": "C", "position": [4, 4, 0], "components": [{"type": "Engine.MeshRenderer"}]},
      {"name": "Plain"}]})");
  auto* spooky = group->GetComponent<Gameplay::SpookyLights>();
  ASSERT_EQ(spooky->Lights().size(), 3u);  // the children with a renderer, each given its light
  for (const auto& light : spooky->Lights()) {
    ASSERT_TRUE(light);
    EXPECT_EQ(light->Renderer(), light->GetComponent<MeshRenderer>());
  }
  EXPECT_EQ(spooky->RunningLoops(), 2);
  // Switched off and on at different moments of the first second: still one pair of loops.
  for (int i = 0; i < 4; ++i) {
    spooky->SetEnabled(false);
    EXPECT_EQ(spooky->RunningLoops(), 0);
    EXPECT_TRUE(spooky->ReturnFromRoutine());
    Step(0.1f);
    spooky->SetEnabled(true);
    Step(0.1f);
  }
  EXPECT_EQ(spooky->RunningLoops(), 2);
  // One second after the last start the lights set out, and a second later each stands exactly where
  // the next one stood; a second loop, started later, would have pulled them off those places.
  const Vector3 a{0, 0, 0}, b{4, 0, 0}, c{4, 4, 0};
  Frames(60, 1.f / 60);
  Frames(62, 1.f / 60);
  auto at = [&](int i) { return spooky->Lights()[static_cast<size_t>(i)]->transform()->position(); };
  EXPECT_EQ(at(0), b);
  EXPECT_EQ(at(1), c);
  EXPECT_EQ(at(2), a);
  // Blinks: a light that is out lights up for half a second; never all lights stuck on.
  std::set<int> everLit;
  int litFrames = 0;
  for (int f = 0; f < 120; ++f) {
    Step(1.f / 30);
    for (int i = 0; i < 3; ++i)
      if (spooky->Lights()[static_cast<size_t>(i)]->IsTurnOn()) {
        everLit.insert(i);
        ++litFrames;
      }
  }
  EXPECT_GE(everLit.size(), 2u);
  EXPECT_LT(litFrames, 3 * 120);
  // A group switched off while a light is lit leaves it out, not lit for good.
  spooky->Lights()[0]->TurnOn(10);
  group->SetActive(false);
  EXPECT_FALSE(spooky->Lights()[0]->IsTurnOn());
}

TEST_F(ScenePropsTest, WanderingLightsWithoutLightsOrMoveTimeDoNoHarm) {
  GameObject* bare = FromTemplate(R"({"name": "Bare", "components": [{"type": "Gameplay.SpookyLights"}]})");
  EXPECT_EQ(bare->GetComponent<Gameplay::SpookyLights>()->RunningLoops(), 0);
  // A move of no time takes the lights the whole way at the end of one frame.
  GameObject* group = FromTemplate(R"({"name": "Quick", "components": [{"type": "Gameplay.SpookyLights",
      "movingDuration": 0, "lightMovementCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}],
    "children": [{"name": "A", "position": [1, 0, 0], "components": [{"type": "Engine.MeshRenderer"}]},
                 {"name": "B", "position": [2, 0, 0], "components": [{"type": "Engine.MeshRenderer"}]}]})");
  auto* quick = group->GetComponent<Gameplay::SpookyLights>();
  Frames(61, 1.f / 60);
  ASSERT_EQ(quick->Lights().size(), 2u);
  EXPECT_EQ(quick->Lights()[0]->transform()->position(), (Vector3{2, 0, 0}));
  EXPECT_EQ(quick->Lights()[1]->transform()->position(), (Vector3{1, 0, 0}));
  Frames(30, 1.f / 60);
  EXPECT_EQ(quick->Lights()[0]->transform()->position(), (Vector3{2, 0, 0}));  // cooling down, not spinning
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(ScenePropsTest, AJumpGoesOutAndBackAlongItsCurveAndAgainAfterItsPause) {
  GameObject* go =
      FromTemplate(R"({"name": "Jumper", "position": [1, 2, 3], "components": [{"type": "Gameplay.Jump",
      "force": [0, 4, 0], "repeatDelay": {"min": 0.5, "max": 0.5},
      "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]}}]})");
  auto* jump = go->GetComponent<Gameplay::Jump>();
  EXPECT_EQ(jump->Duration(), 1);
  EXPECT_TRUE(jump->IsLooped());
  Frames(5, 0.1f);
  EXPECT_NEAR(go->transform()->position().y, 6, 1e-4);  // the top, half way
  Frames(6, 0.1f);
  EXPECT_NEAR(go->transform()->position().y, 2, 1e-4);  // back down, resting
  Frames(10, 0.1f);
  EXPECT_GT(go->transform()->position().y, 3);  // jumping again after half a second
}

TEST_F(ScenePropsTest, AJumpWithoutKeysIsAtItsEndAtOnce) {
  GameObject* go =
      FromTemplate(R"({"name": "Snap", "position": [1, 2, 3], "components": [{"type": "Gameplay.Jump",
      "force": [1, 1, 1], "curve": {"keys": []}}]})");
  auto* jump = go->GetComponent<Gameplay::Jump>();
  EXPECT_EQ(jump->Duration(), 0);
  EXPECT_FALSE(jump->IsLooped());
  EXPECT_EQ(go->transform()->position(), (Vector3{2, 3, 4}));  // before any frame
  Frames(3);
  EXPECT_EQ(go->transform()->position(), (Vector3{2, 3, 4}));
  EXPECT_FALSE(jump->IsJumping());
}

TEST_F(ScenePropsTest, ADisabledJumpIsBackAtItsRecordedStartWhereverThatWas) {
  // (0, 20) is no farther than 64 from the origin: a start there must come back all the same. A UI
  // rectangle jumps and comes back by its anchored position.
  const char* jumpJson = R"([{"type": "Gameplay.Jump", "force": [5, 5, 5],
      "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}])";
  for (bool ui : {false, true}) {
    SCOPED_TRACE(ui ? "UI rectangle" : "scene object");
    GameObject* go = FromTemplate(std::string(R"({"name": "Jumper", )") + (ui ? R"("rect": true, )" : "") +
                                  R"("position": [0, 20, 0], "components": )" + jumpJson + "}");
    auto* rect = dynamic_cast<RectTransform*>(go->transform());
    ASSERT_EQ(rect != nullptr, ui);
    auto* jump = go->GetComponent<Gameplay::Jump>();
    const Vector3 start =
        ui ? Vector3{rect->anchoredPosition().x, rect->anchoredPosition().y, 0} : go->transform()->position();
    EXPECT_EQ(start, (Vector3{0, 20, 0}));
    Frames(5, 0.1f);
    const Vector3 midway = go->transform()->position();
    EXPECT_GT(midway.x, 1);
    EXPECT_EQ(midway.z, ui ? 0 : midway.x);  // only x and y for a rectangle
    jump->SetEnabled(false);
    EXPECT_TRUE(jump->HasInitialPosition());
    EXPECT_EQ(jump->InitialPosition(), start);
    EXPECT_EQ(go->transform()->position(), (Vector3{0, 20, 0}));
    Frames(10, 0.1f);
    EXPECT_EQ(go->transform()->position(), (Vector3{0, 20, 0}));  // the jump is over, not paused
  }
  // A jump that never ran has no start: leaving the scene leaves its object where it stood.
  GameObject* idle =
      FromTemplate(R"({"name": "Idle", "position": [1, 1, 1], "components": [{"type": "Gameplay.Jump",
      "enabled": false, "force": [5, 5, 5], "initialPosition": [0, 20, 0]}]})");
  EXPECT_FALSE(idle->GetComponent<Gameplay::Jump>()->HasInitialPosition());
  idle->SetActive(false);
  EXPECT_EQ(idle->transform()->position(), (Vector3{1, 1, 1}));
}

TEST_F(ScenePropsTest, AScreenShowsItsFramesInTurnAndAOneFrameScreenKeepsShowingIt) {
  for (const char* frame : {"A", "B", "C", "Other"})
    WriteAsset(std::string("Resources/Test/") + frame + ".png", "");
  auto frame = [](const char* name) { return Resources::Load<NamedAsset>(std::string("Test/") + name); };
  struct Case {
    const char* frames;
    std::vector<std::string> shown;  // after each cooldown
  };
  const Case cases[] = {{R"(["Test/A", "Test/B", "Test/C"])", {"B", "C", "A", "B"}},
                        {R"(["Test/A"])", {"A", "A", "A"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    WriteAsset("Resources/Test/Screen" + std::to_string(templates_) + ".json",
               R"({"type": "Engine.Material", "textures": {"_MainTex": "Test/Other"}})");
    GameObject* go = FromTemplate(std::string(R"({"name": "Screen", "components": [
        {"type": "Engine.MeshRenderer", "material": "Test/Screen)") +
                                  std::to_string(templates_) + R"("},
        {"type": "Gameplay.ScreenAnimation", "animationChangingFrameCooldownSec": 0.5, "frames": )" +
                                  c.frames + "}]}");
    Step();  // Start takes the renderer's material
    auto* screen = go->GetComponent<Gameplay::ScreenAnimation>();
    ASSERT_EQ(screen->Material(), go->GetComponent<MeshRenderer>()->sharedMaterial());
    for (const std::string& shown : c.shown) {
      screen->Material()->SetMainTexture(frame("Other"));  // whatever else set it meanwhile
      Step(0.5f);
      ASSERT_NE(screen->Material()->mainTexture(), nullptr);
      EXPECT_EQ(screen->Material()->mainTexture()->name(), shown);
    }
    Destroy(go);
    Step();
  }
  // No frames: nothing to show, and the material keeps its picture.
  GameObject* blank = FromTemplate(R"({"name": "Blank", "components": [
      {"type": "Engine.MeshRenderer", "material": "Test/Screen1"}, {"type": "Gameplay.ScreenAnimation"}]})");
  Material* kept = blank->GetComponent<MeshRenderer>()->sharedMaterial();
  kept->SetMainTexture(frame("Other"));
  Frames(10, 0.1f);
  EXPECT_EQ(kept->mainTexture(), frame("Other"));
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

TEST_F(ScenePropsTest, CurveOffsetsPingPongAroundWhereTheObjectWasMade) {
  GameObject* go = FromTemplate(R"({"name": "Bob", "position": [1, 2, 3], "components": [
      {"type": "Gameplay.CurveBasedAutoPosition", "wrapModeAxisX": 2,
       "curveAxisY": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
       "curveAxisX": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2},
                                {"time": 1, "value": 2, "inTangent": 2, "outTangent": 2}]}}]})");
  auto* bob = go->GetComponent<Gameplay::CurveBasedAutoPosition>();
  EXPECT_EQ(bob->BeginLocalPosition(), (Vector3{1, 2, 3}));
  // y ping-pongs (the default), x loops (2), z keeps the default flat curve.
  struct At {
    float time, x, y;
  };
  for (At at :
       {At{0.25f, 0.5f, 0.25f}, At{1.5f, 1.f, 0.5f}, At{2.25f, 0.5f, 0.25f}, At{3.75f, 1.5f, 0.25f}}) {
    SCOPED_TRACE(at.time);
    Step(static_cast<float>(at.time - Time::time()));
    const Vector3 p = go->transform()->localPosition();
    EXPECT_NEAR(p.x, 1 + at.x, 1e-4);
    EXPECT_NEAR(p.y, 2 + at.y, 1e-4);
    EXPECT_EQ(p.z, 3);
  }
}

TEST_F(ScenePropsTest, ARandomizedRotationFollowsItsSeed) {
  auto make = [&] {
    return FromTemplate(R"({"name": "Vane", "components": [{"type": "Gameplay.AutoRotation",
        "rotationVelocity": [0, 30, 0], "randomizeVelocity": [0, 90, 10]}]})");
  };
  Random::InitState(7);
  GameObject* first = make();
  GameObject* second = make();
  Step(0.5f);  // Start adds the spread, then the first turn
  auto* a = first->GetComponent<Gameplay::AutoRotation>();
  auto* b = second->GetComponent<Gameplay::AutoRotation>();
  EXPECT_EQ(a->Velocity().x, 0);  // no spread, no change
  EXPECT_GE(a->Velocity().y, 30);
  EXPECT_LE(a->Velocity().y, 120);
  EXPECT_NE(a->Velocity().y, b->Velocity().y);  // two draws, not one shared
  EXPECT_NEAR(first->transform()->localEulerAngles().y, a->Velocity().y * 0.5f, 0.01f);
  const Vector3 seen = a->Velocity();
  // The same seed again draws the same spread.
  Random::InitState(7);
  GameObject* again = make();
  Step(0.5f);
  EXPECT_EQ(again->GetComponent<Gameplay::AutoRotation>()->Velocity(), seen);
  // Unscaled time turns it while the game is paused.
  GameObject* clock = FromTemplate(R"({"name": "Clock", "components": [{"type": "Gameplay.AutoRotation",
      "rotationVelocity": [0, 0, 40], "unscaledTime": true}]})");
  Time::SetTimeScale(0);
  Step(0.25f);
  Step(0.25f);
  EXPECT_NEAR(clock->transform()->localEulerAngles().z, 20, 0.01f);
}

TEST_F(ScenePropsTest, AScrollingTextureMovesOnTheRenderersOwnMaterial) {
  GameObject* go = FromTemplate(R"({"name": "Water", "components": [
      {"type": "Engine.MeshRenderer", "material": "Test/On"}, {"type": "Gameplay.MovingOffset"}]})");
  Frames(3, 0.5f);
  auto* r = go->GetComponent<MeshRenderer>();
  ASSERT_NE(r->sharedMaterial(), on);  // its own copy
  EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().y, std::fmod(Time::time() * 0.5, 1.0), 1e-5);
  EXPECT_EQ(on->mainTextureOffset(), (Vector2{0, 0}));
  // Hours on, the offset stays a fraction of a turn.
  EXPECT_NEAR(go->GetComponent<Gameplay::MovingOffset>()->OffsetAt(36000.25).y, 0.125f, 1e-6);
}

TEST_F(ScenePropsTest, StartersStartTheirAnimationLaterOrInSequence) {
  // An animator waits its delay (a frame at least), also across a switch off and on.
  for (float delay : {0.f, 0.5f}) {
    SCOPED_TRACE(delay);
    GameObject* go = FromTemplate(R"({"name": "Flag", "components": [{"type": "Engine.Animator", "id": 1},
        {"type": "Gameplay.AnimatorStarter", "animator": 1, "delay": )" +
                                  std::to_string(delay) + "}]}");
    auto* animator = go->GetComponent<Animator>();
    Step(1.f / 60);
    EXPECT_FALSE(animator->enabled());
    if (delay > 0) {
      go->SetActive(false);
      Step(1);
      go->SetActive(true);
      EXPECT_FALSE(animator->enabled());
      Step(0.25f);
      EXPECT_FALSE(animator->enabled());
      Step(0.3f);
    } else {
      Step(1.f / 60);
    }
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(go->GetComponent<Gameplay::AnimatorStarter>()->IsWaiting());
  }
  // Two clips one after the other, each for its length, and not the player's own automatic start.
  WriteAsset("Resources/Test/Rise.json", R"({"type": "Engine.AnimationClip", "length": 0.5})");
  WriteAsset("Resources/Test/Wave.json", R"({"type": "Engine.AnimationClip", "length": 1})");
  GameObject* go = FromTemplate(R"({"name": "Show", "components": [
      {"type": "Engine.Animation", "id": 1, "clip": "Test/Wave", "clips": ["Test/Rise", "Test/Wave"]},
      {"type": "Gameplay.AnimationAsSequence", "animation": 1},
      {"type": "Gameplay.AnimationCallsWrapper", "animation": 1},
      {"type": "Gameplay.DestroySelf"}]})");
  auto* animation = go->GetComponent<Animation>();
  EXPECT_FALSE(animation->playAutomatically());
  Step(0.25f);
  EXPECT_TRUE(animation->IsPlaying("Rise"));
  EXPECT_FALSE(animation->IsPlaying("Wave"));
  Step(0.55f);  // half a second after the start
  EXPECT_FALSE(animation->IsPlaying("Rise"));
  EXPECT_TRUE(animation->IsPlaying("Wave"));
  Frames(12, 0.1f);
  EXPECT_FALSE(animation->isPlaying());  // once
  go->GetComponent<Gameplay::AnimationCallsWrapper>()->Play();
  EXPECT_TRUE(animation->IsPlaying("Wave"));  // the default clip
  go->GetComponent<Gameplay::DestroySelf>()->Destroy();
  const ObjectHandle h = go->handle();
  Step();
  EXPECT_FALSE(Object::IsAlive(h));
}

TEST_F(ScenePropsTest, CarsMeasureTheirWayAndGlideTheFirstCar) {
  GameObject* go = FromTemplate(R"({"name": "Traffic", "components": [{"type": "Gameplay.CarController",
      "BackgroundCars": [{"CarGO": 2, "StartPoint": 3, "FinishPoint": 4}]}],
    "children": [{"name": "Car", "id": 2}, {"name": "Start", "id": 3, "position": [0, 0, 0]},
                 {"name": "Finish", "id": 4, "position": [3, 4, 0]}]})");
  Frames(3, 0.1f);
  auto* cars = go->GetComponent<Gameplay::CarController>();
  EXPECT_EQ(cars->PathLength, 5);
  EXPECT_NEAR(cars->startTime, 0.1, 1e-6);
  Transform* car = go->transform()->Find("Car");
  cars->StartCoroutine(cars->MoveToPosition(car, {10, 0, 0}, 1));
  EXPECT_NEAR(car->position().x, 1, 1e-4);  // the first step, in this frame
  Frames(4, 0.1f);
  EXPECT_NEAR(car->position().x, 5, 1e-4);
  Frames(20, 0.1f);
  EXPECT_EQ(car->position(), (Vector3{10, 0, 0}));                 // and no farther
  cars->StartCoroutine(cars->MoveToPosition(car, {-1, 0, 0}, 0));  // no time: there at once
  EXPECT_EQ(car->position(), (Vector3{-1, 0, 0}));
  // No cars: nothing to measure or move.
  GameObject* none = FromTemplate(R"({"name": "Quiet", "components": [{"type": "Gameplay.CarController"}]})");
  Step();
  auto* quiet = none->GetComponent<Gameplay::CarController>();
  EXPECT_EQ(quiet->PathLength, 0);
  quiet->StartCoroutine(quiet->MoveToPosition(nullptr, {1, 1, 1}, 1));
  Frames(3);
  EXPECT_EQ(LogCount(LogLevel::Error, ""), 0);
}

}  // namespace
