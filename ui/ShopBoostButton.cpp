/*
 * Draws a shop entry's boost texts and price and, on a tap, takes the payment its behaviour names
 * before the boost is handed over. Interact splits the ways: the advert way ends later in a
 * callback, while the hard-money ways pay first and finish within the same call. Changing the
 * price or the text targets redraws at once through UpdateUI.
 */
#include "ui/ShopBoostButton.h"

#include <algorithm>
#include <string>

#include "data/Progress.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/MessageModal.h"
#include "ui/BoostUsageTimer.h"

namespace UI {

void ShopBoostButton::Fields(engine::FieldVisitor& v) {
  BoostButtonBase::Fields(v);
  v("behaviour", behaviour_)("preactivateHardPrice", preactivateHardPrice_)("price", price_)("title", title_)(
      "hint", hint_);
  // The visitor may have written the price directly, past the setter's limit, so the limit is
  // applied again: 0 or -5 becomes 1.
  preactivateHardPrice_ = std::max(1, preactivateHardPrice_);
}

void ShopBoostButton::SetPreactivateHardPrice(int price) {
  preactivateHardPrice_ = std::max(1, price);
  UpdateUI();
}

void ShopBoostButton::SetTexts(engine::Text* title, engine::Text* hint, engine::Text* price) {
  title_ = title;
  hint_ = hint;
  price_ = price;
  UpdateUI();
}

void ShopBoostButton::OnEnable() {
  BoostButtonBase::OnEnable();
  // An object can be enabled many times, but its timer is given the boost only on the first.
  if (timerInitialized_) return;
  timerInitialized_ = true;
  if (auto* timer = gameObject()->GetComponent<BoostUsageTimer>()) timer->Init(Boost());
}

void ShopBoostButton::UpdateUI() {
  BoostButtonBase::UpdateUI();
  Data::Boosts::Boost* boost = Boost();
  if (title_) title_->SetText(boost ? boost->ButtonTitle().value_or("") : "");
  if (hint_) hint_->SetText(boost ? boost->ButtonHint().value_or("") : "");
  // A whole number in invariant digits: the culture never regroups or cuts the hard price.
  if (price_) price_->SetText(std::to_string(preactivateHardPrice_));
}

void ShopBoostButton::LogHardSpend() const {
  Common::GameAnalyticsLocator::Get()->LogHardSpend(hardSpendPlace, Boost() ? Boost()->name() : std::string(),
                                                    preactivateHardPrice_);
}

void ShopBoostButton::Interact() {
  Data::Progress* progress = Data::Progress::Instance();
  switch (behaviour_) {
    case Behaviour::PreactivateForAds: {
      if (!Boost()) return;
      // The advert may report back after the shop is gone: the handle then reads null and nothing opens.
      engine::Ref<ShopBoostButton> self(this);
      Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
          Data::ToString(Boost()->Type()),
          [self] {
            if (self) self->FinishInteract(Common::Pledge::Ads);
          },
          nullptr);
      return;
    }
    case Behaviour::PreactivateForHardWithClaim:
    case Behaviour::PreactivateForHardWithoutClaim: {
      if (!Boost() || !progress) return;
      // Payment comes before the grant. A refusal shows the notice and ends here, with nothing
      // granted and no spend logged.
      if (!progress->TryPayMoney(Common::Currency::Hard, preactivateHardPrice_)) {
        Modals::MessageModal::ShowHardNotEnough();
        return;
      }
      if (behaviour_ == Behaviour::PreactivateForHardWithClaim) {
        FinishInteract(Common::Pledge::Hard);
      } else if (!Gameplay::BoostsController::IsInstanced() ||
                 !Gameplay::BoostsController::Instance()->Activate(Boost(), Common::Pledge::Hard)) {
        // Nothing was granted, so nothing is spent.
        progress->AddMoney(Common::Currency::Hard, preactivateHardPrice_);
        // Leaving here skips LogHardSpend, so a refunded payment is not reported as a spend.
        return;
      }
      LogHardSpend();
      return;
    }
  }
}

}  // namespace UI
