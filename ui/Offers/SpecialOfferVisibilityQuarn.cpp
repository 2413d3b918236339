/*
 * Ties the visibility of an offer to offline time: it is Active only while the product is promoted
 * and the time since offline income began has reached the controller's full offline time. The
 * event wiring of the base class reaches the UpdateView here, which applies the preset and then
 * writes the benefit as text. Nothing here runs on a timer, so both are as old as the last
 * UpdateView.
 */
#include "ui/Offers/SpecialOfferVisibilityQuarn.h"

#include <algorithm>
#include <cmath>

#include "data/Boosts/OfflineIncome.h"
#include "data/SyncTime.h"
#include "foundation/Extensions.h"
#include "gameplay/IncomeController.h"

namespace UI {
namespace {
Gameplay::IncomeController* Income() {
  return Gameplay::IncomeController::IsInstanced() ? Gameplay::IncomeController::Instance() : nullptr;
}
}  // namespace

void SpecialOfferVisibilityQuarn::Fields(engine::FieldVisitor& v) {
  SpecialOfferVisibility::Fields(v);
  v("offerBenefits", offerBenefits_);
}

double SpecialOfferVisibilityQuarn::ActualOfflineTime() {
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || !progress->CurrentState()) return 0;
  const double seconds = Data::SyncTime::SyncedTime() - progress->OfflineIncomeStartTime();
  // A start time later than now counts as 0 seconds, and so does a result that is not finite.
  return std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
}

SpecialOfferVisibility::Preset SpecialOfferVisibilityQuarn::GetPreset() {
  Gameplay::ShopController::ProductEntity* product = Product();
  if (!product) return Preset::Inactive;
  // A finished promotion gives Owned here whether or not the granted boosts run, and
  // OwnedPartially is never returned.
  if (product->IsPromoFinished()) return Preset::Owned;
  Gameplay::IncomeController* income = Income();
  // With a full time of 7200, 7199 seconds are not enough and 7200 are. Without a controller the
  // offer stays Inactive.
  const bool full = income && ActualOfflineTime() >= income->FullOfflineTime();
  return product->IsPromoting() && full ? Preset::Active : Preset::Inactive;
}

double SpecialOfferVisibilityQuarn::Benefits() {
  Gameplay::ShopController::ProductEntity* product = Product();
  Gameplay::IncomeController* income = Income();
  if (!product || !income) return 0;
  double cap = income->FullOfflineTime();
  std::vector<const Data::Boosts::OfflineIncome*> extensions;
  for (Data::Boosts::Boost* boost : product->Content())
    if (auto* offline = dynamic_cast<const Data::Boosts::OfflineIncome*>(boost)) {
      // Each offline-income boost raises the limit: a full time of 7200 and two boosts of 3600
      // give 14400, so 20000 seconds away count as 14400.
      cap += offline->AddDuration();
      extensions.push_back(offline);
    }
  const double seconds = std::min(ActualOfflineTime(), cap);
  double benefits = 0;
  for (size_t i = 0; i < extensions.size(); ++i)
    benefits += income->GetIncomeForDuration(seconds, Gameplay::Rate::Offline);
  return benefits;
}

void SpecialOfferVisibilityQuarn::UpdateView() {
  SpecialOfferVisibility::UpdateView();
  if (offerBenefits_) offerBenefits_->SetText(Common::Extensions::ToPostfixNotation(Benefits()));
}

}  // namespace UI
