/*
 * Opens the level-up bonus dialog, fills it with income for the rewarded time and runs the
 * caller's callback after payment. Show keeps the open dialog in a per-world reference that
 * Current reads to refuse a second one.
 */
#include "ui/Modals/BonusLevelUpModal.h"

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "gameplay/IncomeController.h"

namespace UI::Modals {
namespace {
engine::Ref<BonusLevelUpModal>& Open() { return engine::WorldValue<engine::Ref<BonusLevelUpModal>>(); }
}  // namespace

BonusLevelUpModal* BonusLevelUpModal::Current() {
  // A dialog already hiding counts as closed, so a new one may replace it.
  BonusLevelUpModal* m = Open().get();
  return m && !m->IsHiding() ? m : nullptr;
}

BonusLevelUpModal* BonusLevelUpModal::Show(float cpsTimeRewarded, int adsMultiplier,
                                           std::function<void()> onWillHide) {
  if (!onWillHide) {
    engine::Log::Error("BonusLevelUpModal: Show needs its closing callback");
    return nullptr;
  }
  if (Current()) return nullptr;
  BonusLevelUpModal* modal = Instantiate();
  if (!modal) return nullptr;
  Open() = modal;
  modal->cpsTimeRewarded_ = cpsTimeRewarded;
  modal->SetAdsMultiplier(adsMultiplier);
  modal->onWillHideAction_ = std::move(onWillHide);
  // The rewarded time must be set before this, since Income reads it.
  modal->Init(modal->Income());
  // The income may still change in this frame (a building loading, a boost starting): shown again after it.
  engine::Ref<BonusLevelUpModal> self(modal);
  // By then the dialog may be gone or paid, so both are checked before it is filled again.
  modal->Invoke("BonusLevelUpModal.Refresh", engine::Time::deltaTime(), [self] {
    if (self && !self->IsPaid()) self->Init(self->Income());
  });
  return modal;
}

double BonusLevelUpModal::Income() const {
  Gameplay::IncomeController* income =
      Gameplay::IncomeController::IsInstanced() ? Gameplay::IncomeController::Instance() : nullptr;
  return income ? income->GetIncomeForDuration(cpsTimeRewarded_, Gameplay::Rate::None) : 0;
}

void BonusLevelUpModal::AfterPaid(bool hidden) {
  // Moving the callback out first means it cannot run twice; the member is then cleared because a
  // moved-from function's state is unspecified.
  if (auto action = std::move(onWillHideAction_)) action();
  onWillHideAction_ = nullptr;
  if (hidden && BonusMultiplier() == 1) Common::AdsWrapperLocator::Get()->ShowInterstitial(true);
}

void BonusLevelUpModal::Fields(engine::FieldVisitor& v) {
  BonusModal::Fields(v);
  v("CPSTimeRewarded", cpsTimeRewarded_);
}

}  // namespace UI::Modals
