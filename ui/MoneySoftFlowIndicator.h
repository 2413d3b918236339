// The soft income per second with the running boosts' multipliers, written once per update period from the
// moment the income controller is ready.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "foundation/InitFramework.h"
#include "gameplay/IncomeController.h"

namespace UI {

class MoneySoftFlowIndicator : public engine::Behaviour,
                               public Common::IDependOnInit<Gameplay::IncomeController> {
  MV_OBJECT(MoneySoftFlowIndicator, engine::Behaviour, "UI.MoneySoftFlowIndicator")
 public:
  // "updatePeriod", "text".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Flow();
  void StartFlow();

  float updatePeriod_ = 1;
  engine::Ref<engine::Text> text_;
  bool flowing_ = false;
  bool ready_ = false;
};

}  // namespace UI
