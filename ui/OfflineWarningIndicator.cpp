/*
 * Keeps the animator's online sign in step with the current offline income and opens the income
 * dialog when a verified amount is there. Change events, the first subscription and the pause and
 * focus callbacks all end in OnOfflineIncome, so the rules for sign and dialog sit in one place.
 */
#include "ui/OfflineWarningIndicator.h"

#include "ui/Modals/BonusOfflineIncomeModal.h"

namespace UI {

void OfflineWarningIndicator::Awake() {
  animator_ = GetComponent<engine::Animator>();
  if (auto* button = GetComponent<engine::Button>())
    button->onClick().AddListener([this] { Interact(); }, this);
  Common::InitFramework::AfterInit<Gameplay::IncomeController>(
      this, [this] { OnIncomeController(Gameplay::IncomeController::Instance()); }, true);
}

void OfflineWarningIndicator::OnIncomeController(Gameplay::IncomeController* income) {
  if (!income) return;
  // Dropping this object's earlier listeners first keeps one subscription if the method runs
  // again.
  income->OnOfflineIncomeChanged.RemoveListeners(this);
  income->OnOfflineIncomeChanged.AddListener(
      this, [this](Gameplay::IncomeController::OfflineIncomeInfo info) { OnOfflineIncome(info); });
  // The event reports later changes, so the income that already exists is read here.
  OnOfflineIncome(income->OfflineIncome());
}

void OfflineWarningIndicator::OnOfflineIncome(const Gameplay::IncomeController::OfflineIncomeInfo& info) {
  // isOnline_ starts empty, so the first report sets the animator even when it is false.
  if (isOnline_ != info.IsVerified) {
    isOnline_ = info.IsVerified;
    if (animator_) animator_->SetBool(paramIsOnline, info.IsVerified);
  }
  if (info.IsAny() && info.IsVerified) Modals::BonusOfflineIncomeModal::Show();
}

void OfflineWarningIndicator::Recheck() {
  // Pause and focus callbacks can come before the controller exists.
  if (Gameplay::IncomeController::IsInstanced())
    if (Gameplay::IncomeController* income = Gameplay::IncomeController::Instance())
      OnOfflineIncome(income->OfflineIncome());
}

void OfflineWarningIndicator::OnApplicationPause(bool) { Recheck(); }
void OfflineWarningIndicator::OnApplicationFocus(bool) { Recheck(); }

void OfflineWarningIndicator::Interact() { Modals::BonusOfflineIncomeModal::Show(); }

}  // namespace UI
