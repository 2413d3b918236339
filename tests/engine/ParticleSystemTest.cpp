// Particle systems over deterministic frames: emission on request and over time, integration and ageing
// with exact positions, playback states, ring buffers, read back and write back, seeded randomness, the
// object's activation, the renderer's bounds, and systems loaded from templates.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "tests/support/World.h"

using namespace engine;
using Particle = ParticleSystem::Particle;

namespace {

// Runs `action` when its object goes inactive.
class WhenDisabled : public Behaviour {
  MV_OBJECT(WhenDisabled, Behaviour, "Tests.ParticleWhenDisabled")
 public:
  std::function<void()> action;

 protected:
  void OnDisable() override {
    if (action) action();
  }
};

class ParticleSystemTest : public mvtest::WorldTest {
 protected:
  // A stopped system that emits nothing by itself until the test configures it.
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure = {}) {
    auto* go = GameObject::Create("Effect");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main().playOnAwake = false;
    ps->emission().rateOverTime = 0.f;
    if (configure) configure(*ps);
    go->SetActive(true);
    return ps;
  }
  static std::vector<Particle> All(const ParticleSystem& ps) {
    std::vector<Particle> out(static_cast<size_t>(ps.particleCount()));
    ps.GetParticles(out);
    return out;
  }
  static ParticleSystem::EmitParams At(Vector3 position, Vector3 velocity = {}, float lifetime = 100) {
    ParticleSystem::EmitParams p;
    p.position = position;
    p.velocity = velocity;
    p.startLifetime = lifetime;
    return p;
  }
};

}  // namespace

TEST_F(ParticleSystemTest, EmittedParticlesMoveByTheirVelocityAgeAndDie) {
  ParticleSystem* ps = Make();
  ps->Emit(At({1, 2, 3}, {4, 0, -2}, 1), 1);
  ps->Emit(At({0, 0, 0}, {0, 1, 0}, 0.5f), 1);
  EXPECT_FALSE(ps->isPlaying());  // particles on request need no playing system
  ASSERT_EQ(ps->particleCount(), 2);

  Step(0.25f);
  auto p = All(*ps);
  EXPECT_EQ(p[0].position, Vector3(2, 2, 2.5f));
  EXPECT_EQ(p[0].remainingLifetime, 0.75f);
  EXPECT_EQ(p[1].position, Vector3(0, 0.25f, 0));

  Step(0.25f);  // the second particle's life ends: it is gone, the first goes on
  p = All(*ps);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].position, Vector3(3, 2, 2));
  EXPECT_EQ(p[0].NormalizedAge(), 0.5f);

  Frames(2, 0.25f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, GravityBendsPathsDownwardInWorldSpaceWhateverTheRotation) {
  auto run = [&](ParticleSystemSimulationSpace space, Vector3 euler) {
    ParticleSystem* ps = Make([&](ParticleSystem& s) {
      s.main().gravityModifier = 2;
      s.main().simulationSpace = space;
    });
    ps->transform()->SetPosition({5, 0, 0});
    ps->transform()->SetLocalEulerAngles(euler);
    // At rest at the system's origin, in either space.
    ps->Emit(At(space == ParticleSystemSimulationSpace::World ? Vector3(5, 0, 0) : Vector3()), 1);
    const int n = 4;
    const float dt = 0.5f;
    Frames(n, dt);
    Vector3 p = All(*ps)[0].position;
    Vector3 world = space == ParticleSystemSimulationSpace::World ? p : ps->transform()->TransformPoint(p);
    // Velocity first, then position, each step: the fall after n steps is g·m·dt²·n(n+1)/2.
    const float fall = 9.81f * 2 * dt * dt * n * (n + 1) / 2;
    EXPECT_NEAR(world.x, 5, 1e-4f);
    EXPECT_NEAR(world.y, -fall, 1e-3f);
    EXPECT_NEAR(world.z, 0, 1e-4f);
  };
  run(ParticleSystemSimulationSpace::World, {});
  run(ParticleSystemSimulationSpace::Local, {});
  run(ParticleSystemSimulationSpace::Local, {0, 0, 90});
  run(ParticleSystemSimulationSpace::Local, {30, 60, 0});
}

TEST_F(ParticleSystemTest, LocalParticlesTravelWithTheObjectAndWorldParticlesStay) {
  ParticleSystem* local = Make();
  ParticleSystem* world =
      Make([](ParticleSystem& s) { s.main().simulationSpace = ParticleSystemSimulationSpace::World; });
  for (ParticleSystem* ps : {local, world}) {
    ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    ps->transform()->SetPosition({1, 0, 0});
    ps->Emit(1);  // no shape: at the origin, along forward at the start speed (5)
    ps->transform()->SetPosition({-10, 0, 0});
  }
  EXPECT_EQ(All(*world)[0].position, Vector3(1, 0, 0));  // emitted where the object was, in world space
  EXPECT_EQ(All(*local)[0].position, Vector3(0, 0, 0));
  Step(0.5f);
  EXPECT_EQ(All(*world)[0].position, Vector3(1, 0, 2.5f));
  EXPECT_EQ(All(*local)[0].position, Vector3(0, 0, 2.5f));
  EXPECT_EQ(world->GetComponent<ParticleSystemRenderer>()->bounds().center, Vector3(1, 0, 2.5f));
  EXPECT_EQ(local->GetComponent<ParticleSystemRenderer>()->bounds().center, Vector3(-10, 0, 2.5f));
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsWholeParticlesAndCarriesTheFraction) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main().duration = 1;
    s.main().loop = false;
    s.main().startLifetime = 10.f;
    s.emission().rateOverTime = 10.f;
  });
  ps->Play();
  std::vector<int> counts;
  for (int i = 0; i < 6; ++i) {
    Step(0.25f);
    counts.push_back(ps->particleCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{2, 5, 7, 10, 10, 10}));  // 2.5 a step for one second, then none
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // until the last particle is gone
  EXPECT_TRUE(ps->IsAlive());
  // Particles made during a step are born at its end: the first two have aged five of the six steps.
  EXPECT_EQ(All(*ps)[0].remainingLifetime, 10 - 5 * 0.25f);
  Frames(40, 0.25f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerLoop) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main().duration = 1;
    s.emission().bursts = {{0.5f, 3}, {0, 1}};
  });
  ps->Play();
  std::vector<int> counts;
  for (int i = 0; i < 8; ++i) {
    Step(0.25f);
    counts.push_back(ps->particleCount());
  }
  // The burst at 0 belongs to the first step of each loop, the one at 0.5 to the third.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 4, 4, 5, 5, 8, 8}));
  // One long step crosses two loops and fires both bursts of each.
  Step(2);
  EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(ParticleSystemTest, StopPauseAndClear) {
  ParticleSystem* ps = Make([](ParticleSystem& s) { s.emission().rateOverTime = 4.f; });
  ps->Play();
  Step(0.5f);
  ASSERT_EQ(ps->particleCount(), 2);

  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  auto before = All(*ps);
  Frames(3, 0.5f);
  auto after = All(*ps);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].position, before[0].position);  // nothing moves, ages or emits
  EXPECT_EQ(after[0].remainingLifetime, before[0].remainingLifetime);

  ps->Play();  // resumes where it was
  EXPECT_TRUE(ps->isEmitting());
  Step(0.5f);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_NEAR(ps->time(), 1, 1e-6f);

  ps->Stop();  // emission ends; what is there lives on
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  Step(0.5f);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->IsAlive());

  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(3, 0.5f);  // stopped and empty: nothing to do, and nothing happens
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();  // from a stop: the loop starts over
  EXPECT_EQ(ps->time(), 0);
  Step(0.5f);
  EXPECT_EQ(ps->particleCount(), 2);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  Step(0.5f);
  ps->Emit(At({}, {2, 0, 0}), 1);  // a particle given to an idle system moves with the next step
  Step(0.5f);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_FLOAT_EQ(All(*ps)[0].position.x, 1);
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachTheSystemsBelow) {
  ParticleSystem* parent = Make([](ParticleSystem& s) { s.emission().rateOverTime = 2.f; });
  ParticleSystem* child = Make([](ParticleSystem& s) { s.emission().rateOverTime = 2.f; });
  child->transform()->SetParent(parent->transform());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  Step(1);
  EXPECT_EQ(child->particleCount(), 2);
  parent->Stop(false);
  EXPECT_TRUE(child->isEmitting());
  parent->Clear();
  EXPECT_EQ(child->particleCount(), 0);
  parent->Play(false);
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, AFinishedSystemRunsItsStopAction) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main().duration = 0.5f;
    s.main().loop = false;
    s.main().startLifetime = 1.f;
    s.main().stopAction = ParticleSystemStopAction::Destroy;
    s.emission().bursts = {{0, 1}};
  });
  Ref<GameObject> go = ps->gameObject();
  ps->Play();
  Frames(3, 0.5f);  // emitted in the first step, dead at the end of the third
  EXPECT_FALSE(go);

  ParticleSystem* stopped =
      Make([](ParticleSystem& s) { s.main().stopAction = ParticleSystemStopAction::Disable; });
  stopped->Play();
  stopped->Emit(At({}, {}, 0.5f), 1);
  stopped->Stop();
  Step(0.25f);
  EXPECT_TRUE(stopped->gameObject()->activeSelf());  // a particle is still alive
  Step(0.25f);
  EXPECT_FALSE(stopped->gameObject()->activeSelf());
}

// The frame's pass steps the systems that lived when it began, in order, passing over those at rest: one
// made during the pass (here by a stop action's deactivation) waits for the next frame, those after the
// maker still step, and a system at rest steps again as soon as it has a particle.
TEST_F(ParticleSystemTest, ThePassStepsTheSystemsThatLivedWhenItBegan) {
  ParticleSystem* finishing =
      Make([](ParticleSystem& s) { s.main().stopAction = ParticleSystemStopAction::Disable; });
  ParticleSystem* resting = Make();
  ParticleSystem* after = Make();
  ParticleSystem* made = nullptr;
  finishing->gameObject()->AddComponent<WhenDisabled>()->action = [&] {
    made = Make();
    made->Emit(At({}, {4, 0, 0}), 1);
  };
  finishing->Play();
  finishing->Emit(At({}, {}, 0.5f), 1);
  finishing->Stop();
  after->Emit(At({}, {2, 0, 0}), 1);
  Step(0.25f);
  Step(0.25f);  // the finishing system's last particle dies: it switches its object off
  ASSERT_FALSE(finishing->gameObject()->activeSelf());
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(All(*after)[0].position.x, 1);
  EXPECT_EQ(All(*made)[0].position.x, 0);  // not stepped in the pass that made it
  EXPECT_EQ(resting->particleCount(), 0);
  resting->Emit(At({}, {8, 0, 0}), 1);
  Step(0.25f);
  EXPECT_FLOAT_EQ(All(*made)[0].position.x, 1);
  EXPECT_FLOAT_EQ(All(*after)[0].position.x, 1.5f);
  EXPECT_FLOAT_EQ(All(*resting)[0].position.x, 2);
}

TEST_F(ParticleSystemTest, FullSystemDropsNewParticlesUnlessARingBufferReplacesTheOldest) {
  ParticleSystem* capped = Make([](ParticleSystem& s) { s.main().maxParticles = 3; });
  for (int i = 0; i < 5; ++i) capped->Emit(At({static_cast<float>(i), 0, 0}), 1);
  auto kept = All(*capped);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].position.x, 2);

  ParticleSystem* ring = Make([](ParticleSystem& s) {
    s.main().maxParticles = 3;
    s.main().ringBufferMode = ParticleSystemRingBufferMode::PauseUntilReplaced;
  });
  for (int i = 0; i < 5; ++i) ring->Emit(At({static_cast<float>(i), 0, 0}), 1);
  kept = All(*ring);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].position.x, 2);
  EXPECT_EQ(kept[2].position.x, 4);
}

TEST_F(ParticleSystemTest, PausedRingBufferKeepsParticlesWhereTheirLifeEnded) {
  // Laid bricks: a near-zero lifetime, and they stay where they are placed for good.
  ParticleSystem* bricks = Make([](ParticleSystem& s) {
    s.main().maxParticles = 4;
    s.main().ringBufferMode = ParticleSystemRingBufferMode::PauseUntilReplaced;
  });
  ParticleSystem::EmitParams brick = At({1, 0, 2}, {}, 1.f / 4096);
  brick.startSize3D = Vector3(0.5f, 0.25f, 1);
  bricks->Emit(brick, 1);
  // A flying one: reaches its place as its life ends, and stops there.
  bricks->Emit(At({0, 4, 0}, {0, -2, 0}, 1), 1);
  Frames(10, 0.25f);
  auto p = All(*bricks);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].position, Vector3(1, 0, 2));
  EXPECT_EQ(p[0].startSize3D, Vector3(0.5f, 0.25f, 1));
  EXPECT_EQ(p[1].position, Vector3(0, 2, 0));
  EXPECT_EQ(p[1].remainingLifetime, 0);
}

TEST_F(ParticleSystemTest, ParticlesReadBackAndWrittenBackByRange) {
  ParticleSystem* ps = Make();
  for (int i = 0; i < 4; ++i) ps->Emit(At({static_cast<float>(i), 0, 0}, {1, 0, 0}), 1);

  std::vector<Particle> buffer(10);
  EXPECT_EQ(ps->GetParticles(buffer, 2, 1), 2);
  EXPECT_EQ(buffer[0].position.x, 1);
  EXPECT_EQ(buffer[1].position.x, 2);
  EXPECT_EQ(ps->GetParticles(buffer, 10, 3), 1);  // only what is there
  std::vector<Particle> small(2);
  EXPECT_EQ(ps->GetParticles(small), 2);  // no more than the buffer holds

  ps->GetParticles(buffer, 2, 1);
  for (int i = 0; i < 2; ++i) {
    buffer[static_cast<size_t>(i)].position.y = 7;
    buffer[static_cast<size_t>(i)].velocity = {};
  }
  ps->SetParticles(buffer, 2, 1);
  Step(0.5f);
  auto p = All(*ps);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].position, Vector3(0.5f, 0, 0));
  EXPECT_EQ(p[1].position, Vector3(1, 7, 0));  // stopped where it was written
  EXPECT_EQ(p[2].position, Vector3(2, 7, 0));
  EXPECT_EQ(p[3].position, Vector3(3.5f, 0, 0));

  buffer[0].remainingLifetime = 0;  // a written particle at the end of its life goes at the next step
  ps->SetParticles(buffer, 2);
  EXPECT_EQ(ps->particleCount(), 2);
  Step(0.1f);
  EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleSystemTest, SeededSystemsRepeatTheirRandomStartValues) {
  auto configure = [](uint32_t seed) {
    return [seed](ParticleSystem& s) {
      s.SetUseAutoRandomSeed(false);
      s.SetRandomSeed(seed);
      s.main().startSpeed = MinMaxCurve(1, 3);
      s.main().startLifetime = MinMaxCurve(2, 4);
      s.shape().enabled = true;
      s.shape().radius = 2;
    };
  };
  ParticleSystem* a = Make(configure(7));
  ParticleSystem* b = Make(configure(7));
  ParticleSystem* c = Make(configure(8));
  for (ParticleSystem* ps : {a, b, c}) {
    ps->Play();
    ps->Emit(20);
  }
  auto pa = All(*a), pb = All(*b), pc = All(*c);
  bool allSame = true, anyDiffers = false;
  for (size_t i = 0; i < pa.size(); ++i) {
    allSame = allSame && pa[i].position == pb[i].position && pa[i].velocity == pb[i].velocity &&
              pa[i].startLifetime == pb[i].startLifetime;
    anyDiffers = anyDiffers || pa[i].position != pc[i].position;
    EXPECT_LE(pa[i].position.Magnitude(), 2 + 1e-5f);
    const float speed = pa[i].velocity.Magnitude();
    EXPECT_TRUE(speed >= 1 - 1e-5f && speed <= 3 + 1e-5f) << speed;
    EXPECT_TRUE(pa[i].startLifetime >= 2 && pa[i].startLifetime <= 4) << pa[i].startLifetime;
    // Heading away from the centre of the sphere.
    EXPECT_GT(Vector3::Dot(pa[i].position, pa[i].velocity), 0);
  }
  EXPECT_TRUE(allSame);
  EXPECT_TRUE(anyDiffers);

  // A new play from a stop starts the same stream again.
  a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  a->Play();
  a->Emit(1);
  EXPECT_EQ(All(*a)[0].position, pa[0].position);
}

TEST_F(ParticleSystemTest, FollowsItsObjectsActivation) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.main().playOnAwake = true;
    s.emission().rateOverTime = 2.f;
  });
  EXPECT_TRUE(ps->isPlaying());  // played as it woke
  Step(1);
  EXPECT_EQ(ps->particleCount(), 2);

  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);  // stopped and cleared
  ps->Emit(At({}, {1, 0, 0}), 1);
  Step(1);
  EXPECT_EQ(All(*ps)[0].position, Vector3());  // an inactive system does not run

  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->time(), 0);
}

TEST_F(ParticleSystemTest, RendererBoxHoldsEveryParticleAtItsCurrentSize) {
  ParticleSystem* ps = Make([](ParticleSystem& s) {
    s.sizeOverLifetime().enabled = true;
    s.sizeOverLifetime().size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 3));
    s.colorOverLifetime().enabled = true;
    s.colorOverLifetime().color = MinMaxGradient(Gradient({{Color::White(), 0}}, {{1, 0}, {0, 1}}));
  });
  auto* r = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
  ps->transform()->SetPosition({0, 10, 0});
  EXPECT_EQ(r->bounds().size(), Vector3::Zero());

  ParticleSystem::EmitParams a = At({-2, 0, 0}, {}, 2), b = At({2, 1, 0}, {}, 2);
  a.startSize = 1;
  b.startSize = 2;
  ps->Emit(a, 1);
  ps->Emit(b, 1);
  Step(1);  // half their lives: sizes doubled, alpha halved
  auto p = All(*ps);
  EXPECT_EQ(p[1].GetCurrentSize3D(*ps), Vector3(4, 4, 4));
  EXPECT_EQ(p[1].GetCurrentColor(*ps).a, 0.5f);
  // x from -2 - 1 to 2 + 2, y from 0 - 1 to 1 + 2, z from -2 to 2, then 10 up.
  Bounds box = r->bounds();
  EXPECT_EQ(box.min(), Vector3(-3, 9, -2));
  EXPECT_EQ(box.max(), Vector3(4, 13, 2));
}

TEST_F(ParticleSystemTest, TemplateSystemsLoadTheirModulesAndPlayOnAwake) {
  WriteAsset("Resources/Effects/Sparks.json", R"({"gameObject": {"name": "Sparks", "id": 1, "components": [
      {"type": "Engine.ParticleSystem", "id": 2, "randomSeed": 3, "useAutoRandomSeed": false,
       "main": {"duration": 2, "loop": false, "startLifetime": {"constant": 3}, "startSpeed": {"constant": 0},
                "maxParticles": 5, "simulationSpace": 1},
       "emission": {"rateOverTime": {"constant": 8}}},
      {"type": "Engine.ParticleSystemRenderer", "id": 3}]}})");
  auto* tpl = Resources::Load<GameObject>("Effects/Sparks");
  ASSERT_NE(tpl, nullptr);
  EXPECT_FALSE(tpl->GetComponent<ParticleSystem>()->isPlaying());  // a template does not run
  GameObject* clone = Instantiate(tpl);
  auto* ps = clone->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->main().simulationSpace, ParticleSystemSimulationSpace::World);
  EXPECT_EQ(ps->main().startLifetime.Evaluate(0), 3);
  Step(0.5f);
  EXPECT_EQ(ps->particleCount(), 4);
  Step(0.5f);
  EXPECT_EQ(ps->particleCount(), 5);  // the maximum
  Frames(3, 0.5f);
  EXPECT_EQ(tpl->GetComponent<ParticleSystem>()->particleCount(), 0);
}
