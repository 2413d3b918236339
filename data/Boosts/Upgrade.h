// Levels of one upgrade track (the money per tap or the length of the offline bank) given at once.
#pragma once
#include "data/Boosts/Boost.h"
#include "foundation/UpgradeType.h"

namespace Data::Boosts {

class Upgrade : public Boost {
  MV_OBJECT(Upgrade, Boost, "Data.Boosts.Upgrade")
 public:
  BoostType Type() const override { return BoostType::Upgrade; }
  Common::UpgradeType UpgradeType() const { return upgradeType; }
  int UpgradesCount() const { return upgradesCount; }

  // The signed count and the translation of "Level": "+1 Level".
  Text ButtonTitle() const override;
  // The translated track name.
  Text ButtonHint() const override;
  Text ModalTitle() const override { return ButtonHint(); }
  Text ModalBody() const override { return ButtonTitle(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("upgradeType", upgradeType)("upgradesCount", upgradesCount);
  }

 private:
  Common::UpgradeType upgradeType = Common::UpgradeType::ActiveIncome;
  int upgradesCount = 1;
};

}  // namespace Data::Boosts
