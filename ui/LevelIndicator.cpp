/*
 * Turns level progress into a bar, a level text and a level-up prompt. Start subscribes to the
 * level controller and then shows its present values. Progress passes through ShowProgress into a
 * missed-action count of 0 or 1, and Refresh derives both the animator flag and the badge from
 * that count and dismissActions_. ShowPopup overrides this state while the bonus dialog is open.
 */
#include "ui/LevelIndicator.h"

#include <string>

#include "data/Progress.h"
#include "gameplay/LevelController.h"
#include "ui/Modals/BonusLevelUpModal.h"

namespace UI {

void LevelIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("progressBar", progressBar_)("missNote", missNote_)("upgradeButton", upgradeButton_)(
      "animator", animator_)("currentLevelText", currentLevelText_);
}

void LevelIndicator::Start() {
  if (missNote_) missNote_->Init(this);
  if (upgradeButton_) upgradeButton_->onClick().AddListener([this] { ShowPopup(); }, this);
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this,
      [this] {
        Gameplay::LevelController* level = Gameplay::LevelController::Instance();
        if (!level) return;
        level->OnProgressChanged.AddListener(this, [this](float p) { ShowProgress(p); });
        level->OnLevelChanged.AddListener(this, [this](int l) { ShowLevel(l); });
        if (Data::Progress* progress = Data::Progress::Instance()) ShowLevel(progress->LevelUp());
        ShowProgress(level->LevelProgress());
      },
      true);
}

void LevelIndicator::SetMissedActionsCount(int count) {
  // An unchanged count leaves the dismissal alone: progress going from 1 to 1.2 stays at count 1,
  // so a dismissed prompt does not return. A real change clears it.
  if (count == missedActionsCount_) return;
  missedActionsCount_ = count;
  dismissActions_ = false;
  Refresh();
}

void LevelIndicator::SetDismissActions(bool dismiss) {
  dismissActions_ = dismiss;
  Refresh();
}

void LevelIndicator::Refresh() {
  if (animator_)
    animator_->SetBool("ShowUpgrade", upgradeButton_ && missedActionsCount_ > 0 && !dismissActions_);
  // The badge is told 0 while dismissed, though the count itself is kept.
  onMissedActionsCountChanged_.Invoke(dismissActions_ ? 0 : missedActionsCount_);
}

void LevelIndicator::ShowLevel(int level) {
  if (!currentLevelText_) return;
  currentLevelText_->SetArgument(0, std::to_string(level));
  currentLevelText_->UpdateText();
}

void LevelIndicator::ShowProgress(float progress) {
  // Stored even while the bar is held full, so that ShowPopup can go back to it.
  progress_ = progress;
  SetMissedActionsCount(progress >= 1 ? 1 : 0);
  if (progressBar_) progressBar_->SetValueWithoutNotify(showBarComplete_ ? 1.f : progress);
}

void LevelIndicator::ShowPopup() {
  Gameplay::LevelController* level = Gameplay::LevelController::Instance();
  if (!level) return;
  if (upgradeButton_) upgradeButton_->SetInteractable(false);
  SetDismissActions(true);
  showBarComplete_ = true;
  if (progressBar_) progressBar_->SetValueWithoutNotify(1);
  engine::Ref<LevelIndicator> self(this);
  // The dismissal is not lifted here; it ends when the count next changes.
  auto closed = [self] {
    if (!self) return;
    if (self->upgradeButton_) self->upgradeButton_->SetInteractable(true);
    // Released before the new requirement is generated, so that progress reported from then on
    // reaches the bar.
    self->showBarComplete_ = false;
    Gameplay::LevelController::GenerateRequiredValue();
  };
  // A dialog that cannot open (one already open, no template) leaves the indicator as it was.
  if (!Modals::BonusLevelUpModal::Show(level->CpsTimeRewarded(), level->AdsMultiplier(), closed)) {
    if (upgradeButton_) upgradeButton_->SetInteractable(true);
    showBarComplete_ = false;
    SetDismissActions(false);
    // Redraws the bar from the stored progress, as it was forced to 1 above.
    ShowProgress(progress_);
  }
}

}  // namespace UI
