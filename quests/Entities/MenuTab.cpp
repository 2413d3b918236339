/*
 * Measures how long the player holds buttons in the menu's Elements tab. Button state events set
 * the hold's start time, and a per-frame routine turns it into accumulated duration and calls back
 * while the hold lasts. Both work on a shared State, which the routine co-owns so that it can
 * outlive the entity. Clearing isActive, on Dispose or destruction, ends the routine.
 */
#include "quests/Entities/MenuTab.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/time/Time.h"
#include "foundation/RoutineBehaviour.h"
#include "ui/Menu/MenuTab.h"
#include "ui/UIController.h"

namespace Quests::Entities {
namespace {

// Stands for "not held": subtracting it from the current time gives a huge negative number, which
// the loop clamps to 0.
constexpr float kNoHold = std::numeric_limits<float>::max();
constexpr float kAnyHold = 0.000244140625f;  // 2^-12 s

// The interface controller's menu; a screen without the controller (a single panel) has its own.
UI::Menu::Menu* BottomMenu() {
  if (UI::UIController::IsInstanced())
    if (UI::Menu::Menu* menu = UI::UIController::Instance()->menu()) return menu;
  return engine::FindObjectOfType<UI::Menu::Menu>();
}

}  // namespace

// If the menu or the tab is not found, menuBody is not set here, and SubscribeOnChange does
// nothing without it.
MenuTab::MenuTab(std::string id, UI::Menu::Menu::TabType tab) : Entity(std::move(id)), tab(tab) {
  if (UI::Menu::Menu* menu = BottomMenu())
    if (UI::Menu::MenuTab* found = menu->GetTab(tab)) menuBody = found->Body();
}

MenuElementsHoldDuration::MenuElementsHoldDuration()
    : MenuTab("MenuElementsHoldDuration", UI::Menu::Menu::TabType::Elements) {}

// The base destructor drops the listeners but does not reach this class's Dispose, so the routine
// has to be told to stop here as well.
MenuElementsHoldDuration::~MenuElementsHoldDuration() { state_->isActive = false; }

std::unique_ptr<Entity> MenuElementsHoldDuration::CreateInstance(const QuestDescriptor&) {
  return std::make_unique<MenuElementsHoldDuration>();
}

double MenuElementsHoldDuration::ClampValue(double value) const { return std::max(value, 0.0); }

// Only buttons present under the tab at this moment are heard; ones added later are not. The
// routine receives the shared state rather than this, so it never touches a destroyed entity.
void MenuElementsHoldDuration::SubscribeOnChange(Callback callback) {
  if (!menuBody) return;
  for (Common::UI::HoldableButton* button : menuBody->GetComponentsInChildren<Common::UI::HoldableButton>())
    Listen(button, button->OnStateChanged,
           [this](Common::UI::HoldableButton::SelectionState s) { OnButtonState(s); });
  Common::RoutineBehaviour::Run(Loop(state_, std::move(callback)));
}

void MenuElementsHoldDuration::OnButtonState(Common::UI::HoldableButton::SelectionState s) {
  using S = Common::UI::HoldableButton::SelectionState;
  // Only a press counts: a button that turns disabled ends the hold, so a disabled button adds nothing.
  state_->holdStartTime = s == S::Pressed ? static_cast<float>(engine::Time::unscaledTime()) : kNoHold;
}

engine::Routine MenuElementsHoldDuration::Loop(std::shared_ptr<State> state, Callback callback) {
  while (state->isActive) {
    const float d = static_cast<float>(engine::Time::unscaledTime()) - state->holdStartTime;
    // The age of the hold, capped at 1 second, weights each frame. A 0.02 s frame adds 0.005 when
    // the hold is 0.25 s old and the full 0.02 from 1 s on, so short taps add very little.
    state->holdDuration += std::clamp(d, 0.f, 1.f) * engine::Time::deltaTime();
    // Calls back every frame once the hold is older than kAnyHold, not only when it starts or
    // ends.
    if (d > kAnyHold && callback) callback();
    co_await engine::NextFrame{};
  }
}

// The routine sees the flag when it next resumes and leaves before calling back again.
void MenuElementsHoldDuration::Dispose() {
  state_->isActive = false;
  MenuTab::Dispose();
}

}  // namespace Quests::Entities
