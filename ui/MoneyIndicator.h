// The header's counter of one money balance: soft money counts exponentially in postfix notation, hard
// money linearly in whole numbers; it follows the progress's money events from the moment the progress is
// ready.
#pragma once
#include "data/Progress.h"
#include "foundation/Currency.h"
#include "foundation/InitFramework.h"
#include "ui/NumberIndicator.h"

namespace UI {

class MoneyIndicator : public NumberIndicator, public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(MoneyIndicator, NumberIndicator, "UI.MoneyIndicator")
 public:
  bool UseExpScale() const override { return currency_ == Common::Currency::Soft; }
  Common::Currency currency() const { return currency_; }
  void SetCurrency(Common::Currency c) { currency_ = c; }

  // "currency" and the counter's "text".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  Common::Currency currency_ = Common::Currency::Soft;
  bool subscribed_ = false;
};

// The header's counter of every decoration the player owns, in whole numbers.
class DecorCountIndicator : public NumberIndicator, public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(DecorCountIndicator, NumberIndicator, "UI.DecorCountIndicator")
 protected:
  void Start() override;

 private:
  bool subscribed_ = false;
};

}  // namespace UI
