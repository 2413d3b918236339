// The header's sign of whether the offline income was reckoned on a clock synchronised with the time
// server (the animator bool "IsOnline"). A verified income that is worth something opens its dialog; an
// unverified one only shows the offline sign. Its button opens the dialog of the current income.
#pragma once
#include <optional>

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "foundation/InitFramework.h"
#include "gameplay/IncomeController.h"

namespace UI {

class OfflineWarningIndicator : public engine::Behaviour,
                                public Common::IDependOnInit<Gameplay::IncomeController> {
  MV_OBJECT(OfflineWarningIndicator, engine::Behaviour, "UI.OfflineWarningIndicator")
 public:
  static constexpr const char* paramIsOnline = "IsOnline";

  bool IsOnline() const { return isOnline_.value_or(false); }
  void OnIncomeController(Gameplay::IncomeController* income);
  void OnOfflineIncome(const Gameplay::IncomeController::OfflineIncomeInfo& info);
  void Interact();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void Recheck();

  engine::Ref<engine::Animator> animator_;
  std::optional<bool> isOnline_;
};

}  // namespace UI
