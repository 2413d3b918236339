/*
 * Shows the intro dialog of a calendar event and remembers the day on which one was closed.
 * Connect ties it to the events controller: an activation calls Show, and an ending hides the
 * event's open intros. Opened holds the dialogs created so far, and Open filters it down to those
 * still alive and not hiding. The stored day lives in the player preferences, so it survives a
 * restart.
 */
#include "quests/RealEventIntroModal.h"

#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/time/DateTime.h"
#include "quests/RealEventsController.h"
#include "ui/Menu/Menu.h"
#include "ui/UIController.h"

namespace UI::Modals {

namespace {
std::vector<engine::Ref<RealEventIntroModal>>& Opened() {
  static std::vector<engine::Ref<RealEventIntroModal>> opened;
  return opened;
}
}  // namespace

// The default of -1 equals no day of the year, so nothing is held back before the first close.
int RealEventIntroModal::ShowDay() { return engine::PlayerPrefs::GetInt(keyShowDay, -1); }
void RealEventIntroModal::SetShowDay(int day) { engine::PlayerPrefs::SetInt(keyShowDay, day); }
int RealEventIntroModal::Today() { return engine::DateTime::Now().DayOfYear(); }

std::vector<RealEventIntroModal*> RealEventIntroModal::Open() {
  std::vector<RealEventIntroModal*> out;
  // Destroyed dialogs are removed first, because the loop below dereferences each entry.
  std::erase_if(Opened(), [](const engine::Ref<RealEventIntroModal>& d) { return !d; });
  for (auto& d : Opened())
    if (!d->IsHiding()) out.push_back(d.get());
  return out;
}

RealEventIntroModal* RealEventIntroModal::Show(Quests::RealEvent* event) {
  if (!event || ShowDay() == Today()) return nullptr;
  // An event whose intro is already open gets that dialog back instead of a second one.
  for (RealEventIntroModal* open : Open())
    if (open->event_ == event) return open;
  RealEventIntroModal* dialog = Instantiate(PathOf(*event));
  if (!dialog) {
    engine::Log::Warning("RealEventIntroModal: no intro template " + PathOf(*event));
    return nullptr;
  }
  dialog->Init(event);
  Opened().emplace_back(dialog);
  return dialog;
}

void RealEventIntroModal::Connect(const engine::Object* owner) {
  Quests::RealEventsController* events = Quests::RealEventsController::Instance();
  if (!events) return;
  // Dropping the owner's earlier listeners first keeps a repeated Connect from handling each
  // change twice.
  events->OnEventActivated.RemoveListeners(owner);
  events->OnEventActivated.AddListener(owner, [](Quests::RealEvent* event, bool active) {
    if (active) {
      Show(event);
      return;
    }
    // Stays false when the player had already closed this event's intro, and the stored day is
    // then kept. The reset comes after the loop because hiding an intro stores today's date.
    bool hid = false;
    for (RealEventIntroModal* open : Open())
      if (open->event_ == event) {
        open->Hide();
        hid = true;
      }
    // The next event's intro may show the same day.
    if (hid) SetShowDay(-1);
  });
  // Events activated before this call send no notice, so their intros are opened directly.
  for (Quests::RealEvent* event : events->ActiveEvents()) Show(event);
}

void RealEventIntroModal::Awake() {
  AnimatedModal::Awake();
  if (shopButton_) shopButton_->onClick().AddListener([this] { ShowShop(); }, this);
  if (closeButton_) closeButton_->onClick().AddListener([this] { Hide(); }, this);
}

void RealEventIntroModal::Init(Quests::RealEvent* event) {
  event_ = event;
  if (icon_) icon_->SetSprite(event->Icon());
  if (title_) title_->SetID(event->LocalizationId() + "_Title");
  if (body_) body_->SetID(event->LocalizationId() + "_Body");
  // The end is taken from the occurrence found by the last date check, which the controller runs
  // before it activates an event.
  if (timer_) timer_->Run(event->ActualTimeRange().end);
}

// Both buttons close through Hide, so a visit to the shop uses up the day just like a plain close.
void RealEventIntroModal::OnWillHide() { SetShowDay(Today()); }

void RealEventIntroModal::ShowShop() {
  Hide();
  if (UIController* ui = UIController::IsInstanced() ? UIController::Instance() : nullptr)
    if (Menu::Menu* menu = ui->menu()) menu->SelectTab(Menu::Menu::TabType::Shop);
}

void RealEventIntroModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("icon", icon_)("title", title_)("body", body_)("timer", timer_)("shopButton", shopButton_);
  v("closeButton", closeButton_);
}

}  // namespace UI::Modals
