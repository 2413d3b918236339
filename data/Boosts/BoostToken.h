// Tokens of another boost: each one lets the player take that boost once without paying.
#pragma once
#include <optional>

#include "data/Boosts/Boost.h"

namespace Data::Boosts {

class BoostToken : public Boost {
  MV_OBJECT(BoostToken, Boost, "Data.Boosts.BoostToken")
 public:
  BoostType Type() const override { return BoostType::BoostToken; }
  // Its own icon when set, else the reference boost's.
  engine::NamedAsset* Icon() const override;
  Boost* ReferenceBoost() const { return referenceBoost.get(); }
  // The kind whose tokens it gives; none when the asset refers to no boost.
  std::optional<BoostType> TokenType() const;
  int TokensCount() const { return tokensCount; }

  // The count with its sign: "+1", "+0", "-2".
  Text ButtonTitle() const override;
  // The reference boost's hint; none without one.
  Text ButtonHint() const override;
  Text ModalTitle() const override { return ButtonHint(); }
  Text ModalHint() const override { return std::nullopt; }
  Text ModalBody() const override { return ButtonTitle(); }

  void Fields(engine::FieldVisitor& v) override {
    Boost::Fields(v);
    v("referenceBoost", referenceBoost)("tokensCount", tokensCount);
  }

 private:
  engine::Ref<Boost> referenceBoost;
  int tokensCount = 1;
};

}  // namespace Data::Boosts
