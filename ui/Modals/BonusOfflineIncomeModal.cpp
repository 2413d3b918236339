/*
 * Shows the income gathered while away and pays it only when it is verified. Show keeps a single
 * dialog per world and decides whether a new income replaces the one displayed; Init then redraws
 * through UpdateView. On closing, the base class calls ReceiveBonus, which marks the income
 * received before the money is added.
 */
#include "ui/Modals/BonusOfflineIncomeModal.h"

#include "engine/core/Engine.h"
#include "engine/ui/LayoutRebuilder.h"

namespace UI::Modals {
namespace {
engine::Ref<BonusOfflineIncomeModal>& Single() {
  return engine::WorldValue<engine::Ref<BonusOfflineIncomeModal>>();
}
Gameplay::IncomeController* Income() {
  return Gameplay::IncomeController::IsInstanced() ? Gameplay::IncomeController::Instance() : nullptr;
}
}  // namespace

BonusOfflineIncomeModal* BonusOfflineIncomeModal::Instance() { return Single().get(); }

BonusOfflineIncomeModal* BonusOfflineIncomeModal::Show() {
  Gameplay::IncomeController* income = Income();
  return income ? Show(income->OfflineIncome()) : nullptr;
}

BonusOfflineIncomeModal* BonusOfflineIncomeModal::Show(const Info& income) {
  if (!income.IsAny()) return nullptr;
  // An unpaid dialog is reused. If it shows an unverified 500 and a verified 800 arrives, 800
  // takes over; if it shows a verified 800, an unverified 500 is dropped and Init below simply
  // redraws 800.
  BonusOfflineIncomeModal* modal = Single().get();
  // One that already paid is on its way out: the new income gets its own dialog.
  if (modal && modal->IsPaid()) modal = nullptr;
  if (!modal) {
    modal = Instantiate();
    if (!modal) return nullptr;
    Single() = modal;
    modal->offlineIncome_ = income;
  } else if (income.IsVerified || !modal->offlineIncome_.IsVerified) {
    modal->offlineIncome_ = income;
  }
  modal->Init(modal->offlineIncome_.Amount);
  return modal;
}

bool BonusOfflineIncomeModal::ReceiveBonus(double amount) {
  // Returning false adds no money and also keeps the base class from spawning its swarm. The
  // income is not marked received, so it stays pending with the controller.
  if (!offlineIncome_.IsVerified) return false;
  if (Gameplay::IncomeController* income = Income()) income->MarkOfflineIncomeReceived();
  return BonusModal::ReceiveBonus(amount);
}

void BonusOfflineIncomeModal::UpdateView() {
  BonusModal::UpdateView();
  Gameplay::IncomeController* income = Income();
  double full = income ? income->FullOfflineTime() : 0;
  // Without a controller the full time comes from the last bank time value in the balance, or
  // stays 0.
  if (!income)
    if (Data::Balance* balance = Data::Balance::Instance()) full = balance->BankTime().GetValueLast();
  if (timeCur_) timeCur_->SetText(Common::Extensions::ToTime(offlineIncome_.Duration, false, 1));
  if (timeMax_) timeMax_->SetText(Common::Extensions::ToTime(full, false, 0));
  if (engine::Slider* slider = timeProgress_.get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(static_cast<float>(full));
    slider->SetValue(static_cast<float>(offlineIncome_.Duration));
  }
  const bool verified = offlineIncome_.IsVerified;
  for (auto& o : onlineOnlyItems_)
    if (o) o->SetActive(verified);
  for (auto& o : offlineOnlyItems_)
    if (o) o->SetActive(!verified);
  if (Common::LocalizeText* hint = closeHintLocalizeText_.get()) {
    hint->SetID(verified ? "Button_Claim_Hint" : "Button_Close_Hint");
    hint->UpdateText();
  }
  if (auto* rt = dynamic_cast<engine::RectTransform*>(transform()))
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void BonusOfflineIncomeModal::OnDestroy() {
  BonusModal::OnDestroy();
  // A newer dialog may already hold the slot, because Show replaces a paid one that is still
  // closing; only the slot's own dialog may clear it.
  if (Single().get() == this) Single() = nullptr;
}

void BonusOfflineIncomeModal::Fields(engine::FieldVisitor& v) {
  BonusModal::Fields(v);
  v("timeCur", timeCur_)("timeMax", timeMax_)("timeProgress", timeProgress_)(
      "onlineOnlyItems", onlineOnlyItems_)("offlineOnlyItems", offlineOnlyItems_)("closeHintLocalizeText",
                                                                                  closeHintLocalizeText_);
}

}  // namespace UI::Modals
