/*
 * Repeats a row's purchase while it is held and tells the menu and listeners about it. SetRepeat
 * starts or stops the coroutine and pairs each busy cause taken with one release; OnDisable goes
 * through it too.
 */
#include "ui/Menu/MenuBodyRow.h"

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "gameplay/Building.h"
#include "ui/Menu/MenuBody.h"

namespace UI::Menu {

namespace {
// Makes Invoke callable here, while OnRepeatChanged hands out the plain event type.
struct RepeatEvent : Common::EventConcrete<bool> {
  using Common::EventConcrete<bool>::Invoke;
};
RepeatEvent& RepeatChanged() {
  static RepeatEvent event;
  // The static flag registers the reset hook once, on first use.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { RepeatChanged().RemoveAllListeners(); });
    return true;
  }();
  (void)registered;
  return event;
}
}  // namespace

Common::EventConcrete<bool>& MenuBodyRow::OnRepeatChanged() { return RepeatChanged(); }

void MenuBodyRow::Init(MenuBody* menuBody, Gameplay::Building* building) {
  menuBody_ = menuBody;
  building_ = building;
}

void MenuBodyRow::SetRepeat(RepeatFunction repeatFunction) {
  if (repeatRoutine_) StopCoroutine(repeatRoutine_);
  repeatRoutine_ = {};
  repeating_ = false;
  Menu* menu = menuBody_ ? menuBody_->menu() : nullptr;
  const bool given = static_cast<bool>(repeatFunction);
  // A row holds at most one busy cause and gives back only its own, so a second finger on another row
  // keeps the menu busy.
  if (given) {
    if (gameObject()->activeInHierarchy()) {
      repeating_ = true;
      repeatRoutine_ = StartCoroutine(Repeat(std::move(repeatFunction)));
    }
    if (menu && !retained_) {
      retained_ = true;
      menu->RetainUIBusy();
    }
  } else if (menu && retained_) {
    retained_ = false;
    menu->ReleaseUIBusy();
  }
  RepeatChanged().Invoke(given);
}

engine::Routine MenuBodyRow::Repeat(RepeatFunction f) {
  const float r = repeatInteractionRate_;
  const float s0 = repeatsPerSecondMin * r;
  const float a = repeatsAcceleration * r;
  // Starting at 1 makes the first purchase due on the next frame. At rate 1 the speed starts at 3
  // steps per second and reaches 7.7 after one second. The fraction left after a purchase carries
  // over: a count of 2.4 buys 2 and keeps 0.4.
  float count = 1;
  float speed = s0;
  for (;;) {
    co_await engine::NextFrame{};
    const float dt = engine::Time::deltaTime();
    speed += a * dt;
    count += speed * dt;
    if (count >= 1) {
      const int n = static_cast<int>(count);
      count -= static_cast<float>(n);
      // The purchase may destroy this row; the reference then reads empty and the routine ends
      // without touching its members.
      engine::Ref<MenuBodyRow> self(this);
      const bool bought = f(n);
      if (!self) co_return;
      if (!bought) {
        count = 1;
        speed = s0;
      }
    }
  }
}

void MenuBodyRow::OnDisable() {
  if (repeating_ || retained_) SetRepeat(nullptr);
}

}  // namespace UI::Menu
