// The level-up bonus: seconds of income as a reward for the new level. Closing it runs the level
// indicator's callback (which starts the next level); closing it without a multiplier asks for an advert
// break. While one is open, a second request is ignored: one level pays once.
#pragma once
#include <functional>

#include "ui/Modals/BonusModal.h"

namespace UI::Modals {

class BonusLevelUpModal : public BonusModal<BonusLevelUpModal> {
  MV_OBJECT(BonusLevelUpModal, engine::Behaviour, "UI.Modals.BonusLevelUpModal")
 public:
  // The callback is required; null when the dialog could not open (none given, one open, no template).
  static BonusLevelUpModal* Show(float cpsTimeRewarded, int adsMultiplier, std::function<void()> onWillHide);
  static BonusLevelUpModal* Current();
  float CPSTimeRewarded() const { return cpsTimeRewarded_; }

  // "CPSTimeRewarded".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void AfterPaid(bool hidden) override;

 private:
  double Income() const;

  float cpsTimeRewarded_ = 0;
  std::function<void()> onWillHideAction_;
};

}  // namespace UI::Modals
