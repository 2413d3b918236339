/*
 * Keeps a row's hold-to-repeat rate in step with the running income boosts. Start looks up the row
 * on the same object and subscribes to the progress data once that is initialised; each boost
 * change then recomputes the rate and passes it to the row.
 */
#include "ui/Menu/RowRepeatModifier.h"

#include <cmath>

#include "data/Boosts/IncomeRate.h"
#include "gameplay/BoostsController.h"
#include "ui/Menu/MenuBodyRow.h"

namespace UI::Menu {

void RowRepeatModifier::Start() {
  row_ = GetComponent<MenuBodyRow>();
  Common::InitFramework::AfterInit<Data::Progress>(
      this, std::function<void(Data::Progress*)>([this](Data::Progress* p) {
        if (!p) return;
        // Dropping this object's earlier listeners first leaves a single subscription even if the
        // callback runs again.
        p->OnTemporalBoostsChanged.RemoveListeners(this);
        p->OnTemporalBoostsChanged.AddListener(
            this, [this](const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
              OnBoostsChanged(boosts);
            });
      }));
}

// Each factor is log(rate) / log(base), so with base 1.5 boosts of 2.25 and 3.375 give 2 * 3 = 6.
// Boosts the controller cannot resolve are skipped, and without a controller the rate is 1.
float RowRepeatModifier::RateFor(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) const {
  float x = 1;
  Gameplay::BoostsController* controller =
      Gameplay::BoostsController::IsInstanced() ? Gameplay::BoostsController::Instance() : nullptr;
  if (!controller) return x;
  for (const auto& info : Data::Progress::TemporalBoostInfo::GetActive(Data::BoostType::IncomeRate, boosts)) {
    Data::Boosts::IncomeRate* boost = nullptr;
    if (!controller->TryGet(info.name, boost) || !boost) continue;
    x *= static_cast<float>(std::log(boost->Rate()) / std::log(incomeRateLogBase_));
  }
  return x;
}

void RowRepeatModifier::OnBoostsChanged(const std::vector<Data::Progress::TemporalBoostInfo>& boosts) {
  if (row_) row_->SetRepeatInteractionRate(RateFor(boosts));
}

void RowRepeatModifier::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("incomeRateLogBase", incomeRateLogBase_);
}

}  // namespace UI::Menu
