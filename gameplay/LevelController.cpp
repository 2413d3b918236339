/*
 * Adds up level progress from elapsed synced time, taps and rewarded videos, and writes the
 * counters to the current progress. Awake waits for that progress, `Begin` repairs and reads what
 * is stored and then subscribes, and only after that does Update credit time.
 * `GenerateRequiredValue` is static and works on the progress alone, so the combo flag it shares
 * with `Begin` is static too. The flag is raised when the play window has lapsed and used up by
 * the next level-up.
 */
#include "gameplay/LevelController.h"

#include <algorithm>
#include <cmath>

#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/InitFramework.h"
#include "gameplay/GameplayView.h"

namespace Gameplay {

bool& LevelController::restartCombo() {
  static bool flag = false;
  static const bool registered = [] {
    // The flag outlives any one controller, so the engine's reset has to clear it; the static
    // above registers the hook just once.
    engine::Engine::AddResetHook([] { restartCombo() = false; });
    return true;
  }();
  (void)registered;
  return flag;
}

float LevelController::LevelProgress() const {
  Data::Progress* p = Data::Progress::Instance();
  if (!p) return 0;
  // The time part is already a share of a level, the others are counts times a weight: 0.5 of
  // time, 10 taps at 0.02 and one video at 0.2 give 0.9, not yet due.
  return p->LevelUpTimeProgress() + progressForTap * static_cast<float>(p->TapsForLevel()) +
         progressForRewardedVideo * static_cast<float>(p->LevelUpRewardVideosAfterRestart());
}

float LevelController::levelUpDurationTime() const {
  Data::Progress* p = Data::Progress::Instance();
  const int combo = p ? std::max(0, p->LevelUpCombo()) : 0;
  // With a start of 60, a delta of 30 and a maximum of 120, combo 1 takes 90 s and combo 5 takes
  // 120 s instead of 210. A negative stored combo counts as 0.
  return std::min(maxProgressTimeRequired,
                  startProgressTimeRequired + deltaProgressTimeRequired * static_cast<float>(combo));
}

void LevelController::OnTap() {
  if (Data::Progress* p = Data::Progress::Instance()) p->SetTapsForLevel(p->TapsForLevel() + 1);
}

void LevelController::GenerateRequiredValue() {
  Data::Progress* p = Data::Progress::Instance();
  if (!p) return;
  p->SetTapsForLevel(0);
  p->SetLevelUpRewardVideosAfterRestart(0);
  p->SetLevelUpTimeProgress(0);
  p->SetLevelUp(p->LevelUp() + 1);
  // A raised flag makes this level the first of a new combo; clearing it lets the following
  // level-ups grow the combo again.
  if (restartCombo()) {
    p->SetLevelUpCombo(0);
    restartCombo() = false;
  } else {
    p->SetLevelUpCombo(p->LevelUpCombo() + 1);
  }
}

void LevelController::Awake() {
  SingletonBehaviour::Awake();
  // The stored counters are read once, from the first progress that becomes current.
  Common::InitFramework::AfterInit<Data::Progress>(this, std::function<void()>([this] {
                                                     // Without this test a later call would run `Begin`
                                                     // and its subscriptions again.
                                                     if (!started_) Begin();
                                                   }));
}

void LevelController::Begin() {
  Data::Progress* p = Data::Progress::Instance();
  if (!p) return;
  const double now = Data::SyncTime::SyncedTime();
  const float stored = p->LevelUpTimeProgress();
  // A broken value would stay broken through every later addition, so it goes back to 0 before
  // anything is added.
  if (!std::isfinite(stored)) p->SetLevelUpTimeProgress(0);
  // This comes before the first level is generated below, so that a lapsed window gives that level
  // combo 0. The stored combo itself stays until a level-up uses the flag.
  if (p->LevelComboFinishTime() <= now) {
    restartCombo() = true;
    p->SetLevelComboFinishTime(now + restartUpdateLevelTime);
  }
  // Time is measured from here, so the time the game was closed earns no level progress.
  currentLevelUpTime = now;
  // Only a player who never reached a level starts one here: a time progress that is 0 because it was
  // just reset (or repaired from a broken value) must not hand out a free level-up at every start.
  if (p->LevelUpTimeProgress() == 0 && p->LevelUp() <= 0) GenerateRequiredValue();

  GameplayView::OnScreenTap().AddListener(this, [this] { OnTap(); });
  p->OnLevelChanged.AddListener(this, [this](int level) { OnLevelChanged.Invoke(level); });
  p->OnLevelProgressChanged.AddListener(this, [this] { OnProgressChanged.Invoke(LevelProgress()); });
  Common::AdsWrapperLocator::Get()->OnRewardedVideoWillSuccess.AddListener(this, [] {
    if (Data::Progress* progress = Data::Progress::Instance())
      progress->SetLevelUpRewardVideosAfterRestart(progress->LevelUpRewardVideosAfterRestart() + 1);
  });
  started_ = true;
}

void LevelController::Update() {
  Data::Progress* p = Data::Progress::Instance();
  if (!started_ || !p) return;
  const double now = Data::SyncTime::SyncedTime();
  const float duration = levelUpDurationTime();
  if (duration > 0 && std::isfinite(duration)) {
    // Adds the share earned since the last update: 0.5 s of a 100 s level adds 0.005. A change of
    // duration therefore affects only time still to come.
    p->SetLevelUpTimeProgress(p->LevelUpTimeProgress() +
                              static_cast<float>((now - currentLevelUpTime) / duration));
  } else if (!warnedDuration_) {
    warnedDuration_ = true;
    engine::Log::Warning("LevelController: the level time is not positive; time earns no level progress");
  }
  // Moves on even when time earned nothing, or the whole gap would be credited at once when the
  // duration becomes valid.
  currentLevelUpTime = now;
}

void LevelController::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("progressForTap", progressForTap)("progressForRewardedVideo", progressForRewardedVideo)(
      "restartUpdateLevelTime", restartUpdateLevelTime)(
      "startProgressTimeRequired", startProgressTimeRequired)("deltaProgressTimeRequired",
                                                              deltaProgressTimeRequired)(
      "maxProgressTimeRequired", maxProgressTimeRequired)("currentLevelUpTime", currentLevelUpTime)(
      "cpsTimeRewarded", cpsTimeRewarded)("adsMultiplier", adsMultiplier);
}

}  // namespace Gameplay
