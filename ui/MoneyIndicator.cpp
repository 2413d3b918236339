#include "ui/MoneyIndicator.h"

namespace UI {

void MoneyIndicator::Fields(engine::FieldVisitor& v) {
  NumberIndicator::Fields(v);
  v("currency", currency_);
}

void MoneyIndicator::Start() {
  // The progress announces itself again when another copy becomes current: the balance is read anew.
  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    Data::Progress* progress = Data::Progress::Instance();
    if (!subscribed_) {
      subscribed_ = true;
      progress->OnMoneyChanged.AddListener(this, [this](Common::Currency c, double amount) {
        if (c == currency_) SetTargetAmount(amount);
      });
    }
    SetCurrentAmount(progress->GetMoney(currency_));
    SetTargetAmount(progress->GetMoney(currency_));
  });
}

void DecorCountIndicator::Start() {
  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    Data::Progress* progress = Data::Progress::Instance();
    if (!subscribed_) {
      subscribed_ = true;
      progress->OnDecorCountChanged.AddListener(this, [this](const std::string&, int) {
        SetTargetAmount(Data::Progress::Instance()->GetDecorCount());
      });
    }
    SetCurrentAmount(progress->GetDecorCount());
    // The first text is written by a count that is already there.
    SetTargetAmount(progress->GetDecorCount());
  });
}

}  // namespace UI
