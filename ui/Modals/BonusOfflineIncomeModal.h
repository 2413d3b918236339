// The offline income collected while the game was closed: how long the player was away against the bank's
// full time, and the money. Only a verified income (the clock synchronised) is paid, once, and marked
// received; an unverified one is shown with its offline-only look, pays nothing and stays pending. One
// dialog at a time: a later verified income replaces an unverified one in it, never the other way round.
#pragma once
#include <vector>

#include "engine/ui/Slider.h"
#include "foundation/LocalizeText.h"
#include "gameplay/IncomeController.h"
#include "ui/Modals/BonusModal.h"

namespace UI::Modals {

class BonusOfflineIncomeModal : public BonusModal<BonusOfflineIncomeModal> {
  MV_OBJECT(BonusOfflineIncomeModal, engine::Behaviour, "UI.Modals.BonusOfflineIncomeModal")
 public:
  using Info = Gameplay::IncomeController::OfflineIncomeInfo;
  // Null when the income is not worth a dialog (amount 1 or less) or none could be made.
  static BonusOfflineIncomeModal* Show(const Info& income);
  // The income controller's pending income.
  static BonusOfflineIncomeModal* Show();
  static BonusOfflineIncomeModal* Instance();
  const Info& OfflineIncome() const { return offlineIncome_; }

  bool ReceiveBonus(double amount) override;
  void UpdateView() override;

  // "timeCur", "timeMax", "timeProgress", "onlineOnlyItems", "offlineOnlyItems", "closeHintLocalizeText".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<engine::Text> timeCur_, timeMax_;
  engine::Ref<engine::Slider> timeProgress_;
  std::vector<engine::Ref<engine::GameObject>> onlineOnlyItems_, offlineOnlyItems_;
  engine::Ref<Common::LocalizeText> closeHintLocalizeText_;
  Info offlineIncome_;
};

}  // namespace UI::Modals
