/*
 * Checks how level progress adds up from elapsed time, taps and rewarded videos, and how level-ups
 * change the level, the combo and the time a level takes. Stored progress goes into the shared
 * model first, then Make writes the tuning and brings up a controller that works on that model.
 * Cases then advance frames, tap or force a level-up, and read the results from the controller,
 * its events or the model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/SyncTime.h"
#include "gameplay/LevelController.h"
#include "tests/data/ProgressFixture.h"

namespace {

using Gameplay::LevelController;

class LevelControllerTest : public mvtest::ProgressWorld {
 protected:
  // A controller from its scene template with the given tuning values.
  LevelController* Make(float start = 60, float delta = 30, float max = 150, float perTap = 0.01f,
                        float window = 600) {
    // The template has to be on disk before Instance() is called, since the controller takes its
    // tuning from it.
    WriteAsset(
        "Resources/Gameplay/LevelController.json",
        R"({"gameObject": {"name": "LevelController", "components": [{"type": "Gameplay.LevelController",
                 "progressForTap": )" +
            std::to_string(perTap) + R"(, "progressForRewardedVideo": 0.25, "restartUpdateLevelTime": )" +
            std::to_string(window) + R"(, "startProgressTimeRequired": )" + std::to_string(start) +
            R"(, "deltaProgressTimeRequired": )" + std::to_string(delta) +
            R"(, "maxProgressTimeRequired": )" + std::to_string(max) +
            R"(, "cpsTimeRewarded": 120, "adsMultiplier": 3}]}})");
    return LevelController::Instance();
  }
  // A player who has played before: level 4, part of the way through it.
  void Returning(float timeProgress) {
    Data::Progress& p = Model();
    // A level above 0 keeps the controller from treating this as a new player, who would be given
    // level 1 at once.
    p.SetLevelUp(4);
    p.SetLevelUpTimeProgress(timeProgress);
    p.SetLevelUpCombo(2);
  }
};

TEST_F(LevelControllerTest, NewPlayerGetsTheFirstLevelAtOnceAndComboZero) {
  Data::Progress& p = Model();
  ASSERT_EQ(p.LevelUp(), 0);
  LevelController* level = Make();
  EXPECT_EQ(p.LevelUp(), 1);
  EXPECT_EQ(p.LevelUpCombo(), 0);
  EXPECT_FALSE(LevelController::RestartCombo());
  EXPECT_DOUBLE_EQ(level->levelUpDurationTime(), 60);
  // Creation also opens the combo window, which ends 600 s from now, the default window of Make.
  EXPECT_NEAR(p.LevelComboFinishTime(), Data::SyncTime::SyncedTime() + 600, 1e-3);
  EXPECT_EQ(level->CpsTimeRewarded(), 120);
  EXPECT_EQ(level->AdsMultiplier(), 3);
}

TEST_F(LevelControllerTest, LevelTimeGrowsWithTheComboUpToTheMaximum) {
  struct Case {
    int combo;
    float seconds;
  };
  // The time is 60 + 30 × combo, held between 60 and 150: combo 5 would give 210 and is cut to
  // 150, combo -3 would give -30 and counts as 60.
  for (Case c : {Case{0, 60}, Case{1, 90}, Case{2, 120}, Case{3, 150}, Case{5, 150}, Case{-3, 60}}) {
    Returning(0.5f);
    LevelController* level = Make();
    // Set after Make, so the level time must follow the current combo and not the 2 present at
    // creation.
    Model().SetLevelUpCombo(c.combo);
    EXPECT_FLOAT_EQ(level->levelUpDurationTime(), c.seconds) << "combo " << c.combo;
    engine::DestroyImmediate(level->gameObject());
  }
}

TEST_F(LevelControllerTest, ProgressAddsTimeTapsAndVideos) {
  Returning(0);
  LevelController* level = Make();
  // Combo 2 at creation: 120 s a level; half of it passes in frames.
  for (int i = 0; i < 60; ++i) Step(1.f);
  for (int i = 0; i < 40; ++i) level->OnTap();
  // 60 s of 120 s give 0.5 and 40 taps of 0.01 give 0.4.
  EXPECT_NEAR(level->LevelProgress(), 0.9, 1e-4);
  Model().SetLevelUpRewardVideosAfterRestart(1);
  // One video adds 0.25, and the sum is not capped at 1.
  EXPECT_NEAR(level->LevelProgress(), 1.15, 1e-4);
}

TEST_F(LevelControllerTest, LevelUpsRestartTheComboOnlyAfterTheWindowEnded) {
  Returning(0.2f);
  Model().SetLevelComboFinishTime(Data::SyncTime::SyncedTime() + 1000);  // window still open
  Make();
  LevelController::GenerateRequiredValue();
  EXPECT_EQ(Model().LevelUp(), 5);
  EXPECT_EQ(Model().LevelUpCombo(), 3);
  EXPECT_EQ(Model().TapsForLevel(), 0);
  EXPECT_EQ(Model().LevelUpTimeProgress(), 0);
}

TEST_F(LevelControllerTest, EventsFollowTheProgress) {
  Returning(0.2f);
  LevelController* level = Make();
  std::vector<float> progress;
  std::vector<int> levels;
  level->OnProgressChanged.AddListener([&](float v) { progress.push_back(v); });
  level->OnLevelChanged.AddListener([&](int v) { levels.push_back(v); });
  level->OnTap();
  ASSERT_FALSE(progress.empty());
  // The tap raises the event at once, with no frame in between: 0.2 + 0.01.
  EXPECT_NEAR(progress.back(), 0.21f, 1e-4);
  LevelController::GenerateRequiredValue();
  EXPECT_EQ(levels, std::vector<int>{5});
}

// A broken stored value is repaired to 0, and that 0 is not mistaken for a new player: no level is given.
TEST_F(LevelControllerTest, BrokenStoredProgressIsResetWithoutAFreeLevel) {
  // The plain 0 is the valid counterpart: a player who has just begun level 4 must also stay
  // there.
  for (float broken :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 0.f}) {
    Returning(broken);
    LevelController* level = Make();
    EXPECT_EQ(Model().LevelUp(), 4) << broken;
    EXPECT_EQ(Model().LevelUpTimeProgress(), 0) << broken;
    engine::DestroyImmediate(level->gameObject());
  }
}

// A zero level time would make every frame an instant level-up: time then earns nothing.
TEST_F(LevelControllerTest, ZeroLevelTimeEarnsNoTimeProgress) {
  Returning(0.25f);
  // With start, delta and maximum all 0, the level time is 0 for any combo, and dividing by it
  // would not give a finite progress.
  LevelController* level = Make(0, 0, 0);
  for (int i = 0; i < 30; ++i) Step(1.f);
  EXPECT_TRUE(std::isfinite(level->LevelProgress()));
  EXPECT_FLOAT_EQ(level->LevelProgress(), 0.25f);
  // Thirty frames leave a single log line, so the message is not repeated each frame.
  EXPECT_EQ(LogCount("the level time is not positive"), 1);
}

}  // namespace
