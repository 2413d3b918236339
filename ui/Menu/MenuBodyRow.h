// The base of the menu's buying rows (element steps, upgrades): while its buy button is held it repeats its
// purchase, slowly at first and faster and faster, several steps in one call when a frame covers more than
// one; a failed purchase starts again slowly and retries every frame. A repeating row holds one busy cause
// on its menu.
#pragma once
#include <functional>

#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace Gameplay {
class Building;
}

namespace UI::Menu {

class MenuBody;

class MenuBodyRow : public engine::UIBehaviour {
  MV_OBJECT(MenuBodyRow, engine::UIBehaviour, "UI.Menu.MenuBodyRow")
 public:
  // Takes a step count; tells whether the purchase happened.
  using RepeatFunction = std::function<bool(int)>;

  static constexpr float repeatsPerSecondMin = 3;
  static constexpr float repeatsAcceleration = 4.7f;
  // Declared by the design, unused: the repeat rate has no upper bound.
  static constexpr float repeatsPerSecondMax = 50;
  static constexpr float repeatsSaturateTime = 10;

  // Raised with true when any row starts repeating and with false when it stops.
  static Common::EventConcrete<bool>& OnRepeatChanged();

  void Init(MenuBody* menuBody, Gameplay::Building* building);
  // Stops a running repeat; with a function starts repeating it and holds one busy cause on the menu, without
  // one gives that cause back. OnRepeatChanged follows every call.
  void SetRepeat(RepeatFunction repeatFunction);
  bool IsRepeating() const { return repeating_; }

  MenuBody* Body() const { return menuBody_.get(); }
  Gameplay::Building* CurrentBuilding() const { return building_.get(); }
  bool Interactable() const { return interactable_; }
  float RepeatInteractionRate() const { return repeatInteractionRate_; }
  void SetRepeatInteractionRate(float rate) { repeatInteractionRate_ = rate; }

 protected:
  // A row hidden or destroyed while repeating lets go of its busy cause.
  void OnDisable() override;
  bool interactable_ = false;

 private:
  engine::Routine Repeat(RepeatFunction f);

  engine::Ref<MenuBody> menuBody_;
  engine::Ref<Gameplay::Building> building_;
  float repeatInteractionRate_ = 1;
  engine::RoutineHandle repeatRoutine_;
  bool repeating_ = false;
  bool retained_ = false;
};

}  // namespace UI::Menu
