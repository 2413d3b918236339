#include "ui/MoneySoftFlowIndicator.h"

#include <algorithm>

#include "foundation/Extensions.h"

namespace UI {

void MoneySoftFlowIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("updatePeriod", updatePeriod_)("text", text_);
}

void MoneySoftFlowIndicator::Start() {
  Common::InitFramework::AfterInit<Gameplay::IncomeController>(
      this,
      [this] {
        ready_ = true;
        StartFlow();
      },
      true);
}

void MoneySoftFlowIndicator::StartFlow() {
  if (flowing_ || !ready_ || !isActiveAndEnabled()) return;
  flowing_ = true;
  StartCoroutine(Flow());
}

void MoneySoftFlowIndicator::OnEnable() { StartFlow(); }

// The routine ends with the object; it starts again when the object comes back.
void MoneySoftFlowIndicator::OnDisable() { flowing_ = false; }

engine::Routine MoneySoftFlowIndicator::Flow() {
  while (true) {
    Gameplay::IncomeController* income = Gameplay::IncomeController::Instance();
    if (text_ && income)
      text_->SetText(Common::Extensions::ToPostfixNotationPerSecond(
          income->GetIncomeForDuration(1, Gameplay::Rate::Bonus), true));
    // A zero or negative period would write every frame forever; a frame is the shortest wait.
    co_await engine::WaitForSeconds{std::max(updatePeriod_, 0.f)};
  }
}

}  // namespace UI
