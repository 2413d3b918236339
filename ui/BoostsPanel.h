// The holder of the HUD boost buttons; flights that end on a boost button (the daily token) find it here.
#pragma once
#include <vector>

#include "data/BoostType.h"
#include "engine/core/Behaviour.h"
#include "ui/BoostButtonBase.h"

namespace UI {

class BoostsPanel : public engine::Behaviour {
  MV_OBJECT(BoostsPanel, engine::Behaviour, "UI.BoostsPanel")
 public:
  // The first button whose boost is of that type; false and null when none is.
  bool TryGet(Data::BoostType type, BoostButtonBase*& button) const;
  const std::vector<engine::Ref<BoostButtonBase>>& buttons() const { return buttons_; }

  // "buttons".
  void Fields(engine::FieldVisitor& v) override {
    engine::Behaviour::Fields(v);
    v("buttons", buttons_);
  }

 private:
  std::vector<engine::Ref<BoostButtonBase>> buttons_;
};

}  // namespace UI
