// Quantities of one tab of the bottom menu, read from that tab's body (none when the menu has no such
// tab), and the seconds the player held the buy buttons of the elements tab. A hold counts at a rate that
// rises from 0 to 1 over its first second; holding a disabled button counts nothing.
#pragma once
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "foundation/HoldableButton.h"
#include "quests/Entities/Entity.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"

namespace Quests::Entities {

class MenuTab : public Entity {
 public:
  UI::Menu::Menu::TabType Tab() const { return tab; }
  UI::Menu::MenuBody* MenuBody() const { return menuBody.get(); }

 protected:
  MenuTab(std::string id, UI::Menu::Menu::TabType tab);
  UI::Menu::Menu::TabType tab;
  engine::Ref<UI::Menu::MenuBody> menuBody;
};

class MenuElementsHoldDuration : public MenuTab {
 public:
  MenuElementsHoldDuration();
  ~MenuElementsHoldDuration() override;
  static std::unique_ptr<Entity> CreateInstance(const QuestDescriptor& descriptor);

  double Value() const override { return state_->holdDuration; }
  double ClampValue(double value) const override;
  void SubscribeOnChange(Callback callback) override;
  void Dispose() override;

 private:
  // Shared with the frame loop, which outlives no entity: it ends when isActive goes false.
  struct State {
    float holdStartTime = std::numeric_limits<float>::max();
    float holdDuration = 0;
    bool isActive = true;
  };
  static engine::Routine Loop(std::shared_ptr<State> state, Callback callback);
  void OnButtonState(Common::UI::HoldableButton::SelectionState state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Quests::Entities
