// The button beside the element rows that cycles a buy multiplier ("x1", "x10", ...) from its editor list.
// Nothing reads the multiplier yet: prices and steps per purchase ignore it.
#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace UI::Menu {

class BuyMultiplierButton : public engine::UIBehaviour {
  MV_OBJECT(BuyMultiplierButton, engine::UIBehaviour, "UI.Menu.BuyMultiplierButton")
 public:
  void SwitchMultiplier();
  int Multiplier() const;
  int multiplierIndex() const { return multiplierIndex_; }
  Common::EventOf<BuyMultiplierButton, int> OnMultiplierChanged;

  // "text", "multipliers", "multiplierIndex".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  void ShowText();
  engine::Ref<engine::Text> text_;
  std::vector<int> multipliers_{1};
  int multiplierIndex_ = 0;
};

}  // namespace UI::Menu
