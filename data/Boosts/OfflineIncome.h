// A longer offline bank while it runs: its extra seconds are added to the cap.
#pragma once
#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class OfflineIncome : public TemporalBoost {
  MV_OBJECT(OfflineIncome, TemporalBoost, "Data.Boosts.OfflineIncome")
 public:
  BoostType Type() const override { return BoostType::OfflineIncome; }
  double AddDuration() const { return addDuration; }

  Text ButtonTitle() const override;
  Text ButtonHint() const override;
  Text ModalTitle() const override { return ButtonTitle(); }
  Text ModalHint() const override { return std::nullopt; }
  Text ModalBody() const override;

  void Fields(engine::FieldVisitor& v) override {
    TemporalBoost::Fields(v);
    v("addDuration", addDuration);
  }

 private:
  double addDuration = 3600;
};

}  // namespace Data::Boosts
