// The player's level: a progress value from time played, taps on the tower and rewarded videos, each counted
// since the last level-up; 1 or more means the level-up is due. Level-ups within one play window form a
// combo that makes each further level take longer, up to a maximum. The counters live in the progress;
// the tuning values are the scene's.
#pragma once
#include "data/Progress.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class LevelController : public Common::SingletonBehaviour<LevelController>,
                        public Common::IInitIndicator,
                        public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(LevelController, engine::Behaviour, "Gameplay.LevelController")
 public:
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }

  float LevelProgress() const;
  // Seconds of play one level takes at the stored combo. Zero or less (or not a number) means time earns
  // no progress: the level then rises by taps and videos only.
  float levelUpDurationTime() const;
  void OnTap();
  // Starts the next level: counters back to zero, the level up by one, the combo restarted or grown.
  static void GenerateRequiredValue();

  float CpsTimeRewarded() const { return cpsTimeRewarded; }
  int AdsMultiplier() const { return adsMultiplier; }
  static bool RestartCombo() { return restartCombo(); }

  Common::EventOf<LevelController, float> OnProgressChanged;
  Common::EventOf<LevelController, int> OnLevelChanged;

  // "progressForTap", "progressForRewardedVideo", "restartUpdateLevelTime", "startProgressTimeRequired",
  // "deltaProgressTimeRequired", "maxProgressTimeRequired", "cpsTimeRewarded", "adsMultiplier".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  static bool& restartCombo();
  void Begin();

  float progressForTap = 0;
  float progressForRewardedVideo = 0;
  float restartUpdateLevelTime = 0;
  float startProgressTimeRequired = 0;
  float deltaProgressTimeRequired = 0;
  float maxProgressTimeRequired = 0;
  double currentLevelUpTime = 0;
  float cpsTimeRewarded = 0;
  int adsMultiplier = 0;
  bool started_ = false;
  bool warnedDuration_ = false;
  Common::InitializedEvent onInitialized_;
};

}  // namespace Gameplay
