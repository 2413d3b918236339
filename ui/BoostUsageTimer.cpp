/*
 * Ties a countdown and a dependent button to the time when one pledge can next use a boost. Init
 * waits for the controller and subscribes; Check then does the work, both when the usage changes
 * and when the countdown finishes.
 */
#include "ui/BoostUsageTimer.h"

#include "data/SyncTime.h"

namespace UI {

void BoostUsageTimer::Fields(engine::FieldVisitor& v) {
  Common::Timer::Fields(v);
  v("timerPledge", timerPledge_)("dependentButton", dependentButton_);
}

void BoostUsageTimer::Init(Data::Boosts::Boost* boost) {
  boost_ = boost;
  Common::InitFramework::AfterInit<Gameplay::BoostsController>(
      this,
      [this] {
        // A second Init follows the new boost through the same listeners.
        if (!following_) {
          following_ = true;
          OnFinish().AddListener([this] { Check(); }, this);
        }
        Check();
        Gameplay::BoostsController::UsageInfo* usage = nullptr;
        if (Gameplay::BoostsController::Instance()->TryGet(boost_.get(), usage))
          usage->OnActivatable.AddListener(this, [this, usage](Common::Pledge pledge, bool) {
            // The usage is looked up again because a later Init may have changed the boost. A
            // listener left from the earlier boost then finds a different usage and does nothing.
            Gameplay::BoostsController::UsageInfo* current = nullptr;
            if (pledge == timerPledge_ &&
                Gameplay::BoostsController::Instance()->TryGet(boost_.get(), current) && current == usage)
              Check();
          });
      },
      true);
}

void BoostUsageTimer::Check() {
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  // For a boost the controller does not know, the button and countdown stay as they are.
  if (!Gameplay::BoostsController::IsInstanced() ||
      !Gameplay::BoostsController::Instance()->TryGet(boost_.get(), usage))
    return;
  const double next = usage->GetNextTime(timerPledge_);
  const bool free = next < Data::SyncTime::SyncedTime();
  if (dependentButton_) dependentButton_->SetInteractable(free);
  if (free) {
    if (FinishTime() >= 0) Stop();
  } else {
    // The test for free is strict, so the extra half second puts the finish past the deadline.
    // With next at 100 the countdown ends at 100.5, and the Check it triggers finds the way free.
    Run(next + 0.5);
  }
}

}  // namespace UI
