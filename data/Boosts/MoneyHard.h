// A lump of hard money.
#pragma once
#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class MoneyHard : public Boost {
  MV_OBJECT(MoneyHard, Boost, "Data.Boosts.MoneyHard")
 public:
  BoostType Type() const override { return BoostType::MoneyHard; }
  double Amount() const { return amount; }

  // The amount without decimals.
  Text ButtonTitle() const override;
  // The asset's own minor label.
  Text ButtonHint() const override { return GetLabel(LabelIntent::Minor, false); }
  Text ModalTitle() const override { return ButtonHint(); }
  Text ModalBody() const override { return ButtonTitle(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("amount", amount);
  }

 private:
  double amount = 0;
};

}  // namespace Data::Boosts
