// Step effects over deterministic frames: bricks landing in quick succession get an effect at most every
// 0.1 s, slow or single bricks none, and effects go back to their pool once their dust is gone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/FXManager.h"
#include "tests/gameplay/ViewWorld.h"

using engine::Vector3;
using Gameplay::Building;
using Gameplay::FXManager;

namespace {

constexpr float kDustLifetime = 0.35f;

class FXManagerTest : public mvtest::ViewWorld {
 protected:
  void SetUp() override {
    ViewWorld::SetUp();
    WriteAsset("Resources/Test/Dust.json", R"({"gameObject": {"name": "Dust", "id": 1, "components": [
        {"type": "Engine.ParticleSystem", "id": 2,
         "main": {"duration": 0.1, "loop": false, "startLifetime": {"constant": )" +
                                               std::to_string(kDustLifetime) + R"(},
                  "playOnAwake": false, "maxParticles": 10},
         "emission": {"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": 5}]}}]}})");
    WriteAsset("Resources/Gameplay/FXManager.json",
               R"({"gameObject": {"name": "FXManager", "id": 1, "components": [
          {"type": "Gameplay.FXManager", "particlesPool": [
            {"name": "Dust", "template": "Test/Dust", "parent": 1, "spawnLocalScale": [2, 2, 2]}]}]}})");
    fx = FXManager::Instance();
    fx->Init();
    Step(1.f);  // a pause since the start: the first brick is no hold
  }

  // Bricks every `interval` seconds for `seconds`; returns how many got an effect.
  int Bricks(float interval, float seconds) {
    int effects = 0;
    const int count = static_cast<int>(std::lround(seconds / interval));
    for (int i = 0; i < count; ++i) {
      const double before = fx->LastStepSpawnTime();
      fx->OnBrickAnimated(nullptr, Vector3(1, 2, 3));
      if (fx->LastStepSpawnTime() != before) effects++;
      Step(interval);
    }
    return effects;
  }

  FXManager* fx = nullptr;
};

TEST_F(FXManagerTest, BricksInQuickSuccessionGetAnEffectEveryTenthOfASecondAtMost) {
  EXPECT_NEAR(Bricks(0.05f, 1.f), 10, 1);
  FXManager::ParticlesPool* pool = fx->StepPool();
  ASSERT_NE(pool, nullptr);
  ASSERT_FALSE(pool->Actives().empty());
  const engine::ParticleSystem* effect = pool->Actives().back()->Item.get();
  EXPECT_EQ(effect->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(effect->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(effect->transform()->parent(), fx->transform());
  EXPECT_TRUE(effect->IsAlive());
}

TEST_F(FXManagerTest, SlowBricksGetNoEffect) {
  EXPECT_EQ(Bricks(0.3f, 3.f), 0);
  EXPECT_EQ(fx->StepPool()->Count(), 0);
}

TEST_F(FXManagerTest, ATenMinuteHoldKeepsThePoolAtTheEffectsThatCanBeAliveAtOnce) {
  // One effect starts every 0.1 s at most and lives kDustLifetime: no more than ceil(0.35 / 0.1) + 1 are
  // alive at once, and one more may wait a frame to be handed back.
  const int bound = static_cast<int>(std::ceil(kDustLifetime / 0.1f)) + 2;
  const int effects = Bricks(0.05f, 600.f);
  EXPECT_GT(effects, 5000);
  EXPECT_LE(fx->StepPool()->Count(), bound);
  Frames(60);
  EXPECT_TRUE(fx->StepPool()->Actives().empty());  // all back once the dust has settled
}

TEST_F(FXManagerTest, LandingBricksReachTheManagerOnceHoweverOftenItIsInitialised) {
  fx->Init();
  fx->Init();
  EXPECT_EQ(Gameplay::BuildableBricks::OnBrickAnimated().ListenerCount(), 1u);
  using mvtest::Parts;
  WriteScene("Buildings/towerbase",
             {Parts::Building("towerbase", {{"Stone", {20}}}, {0, 1, 0}, {4, 2, 4},
                              {Parts::Bricks(20, "B", "Stone", {8, 1, 1}, {0, 0.5f, 0}, {8, 1, 1})})});
  ReadyProgress();
  Building* tower = LoadBuilding("towerbase");
  Step(1.f);
  // One brick a frame while the button is held: after their flights they land 0.05 s apart.
  int effects = 0;
  double last = fx->LastStepSpawnTime();
  for (int i = 0; i < 20; ++i) {
    if (i < 8) tower->AddSteps(Stone(), 1, true, false);
    Step(0.05f);
    if (fx->LastStepSpawnTime() != last) effects++;
    last = fx->LastStepSpawnTime();
  }
  EXPECT_GE(effects, 3);
  EXPECT_LE(effects, 4);
}

}  // namespace
