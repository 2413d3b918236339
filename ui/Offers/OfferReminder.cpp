/*
 * Raises an event either from an endless timed coroutine or when a dialog hides, as the reminder
 * type says at the moment of enabling. OnEnable first brings the interval into range and calls
 * Stop, so nothing from an earlier enable stays attached; OnDisable calls Stop as well. Both ways
 * end in Execute, but only the dialog way consults the stored time: the coroutine just waits.
 */
#include "ui/Offers/OfferReminder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/SyncTime.h"
#include "engine/io/PlayerPrefs.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"

namespace UI {
namespace {
int WholeNow() {
  // The preferences hold an int, and converting a double outside its range is undefined, hence the
  // clamp before the cast. A time of 1000.9 becomes 1000, a negative one 0.
  const double now = std::trunc(Data::SyncTime::SyncedTime());
  return static_cast<int>(std::clamp(now, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}
}  // namespace

const char* OfferReminder::Name(ReminderType type) {
  switch (type) {
    case ReminderType::JustInTime:
      return "JustInTime";
    case ReminderType::AfterOfflineIncomeBonusClosed:
      return "AfterOfflineIncomeBonusClosed";
    case ReminderType::None:
      break;
  }
  return "None";
}

void OfferReminder::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("interval", interval_)("reminderType", reminderType_)("onRemind", onRemind_);
}

std::string OfferReminder::Key() const {
  // Two reminders with the same object name and type share one stored time, and renaming the
  // object starts a new record.
  return "LastActivationTime::" + gameObject()->name() + "::" + Name(reminderType_);
}

double OfferReminder::LastActivationTime() const {
  const double stored = engine::PlayerPrefs::GetInt(Key(), 0);
  if (stored <= Data::SyncTime::SyncedTime()) return stored;
  // Stored on a clock that ran ahead: the interval starts again from now, not years from now.
  engine::PlayerPrefs::SetInt(Key(), WholeNow());
  return WholeNow();
}

bool OfferReminder::IsReadyToRemind() const {
  // The comparison is strict: with a last firing at 1000 and an interval of 3600, 4600 is not
  // ready yet and 4600.5 is.
  return Data::SyncTime::SyncedTime() - LastActivationTime() > interval_;
}

void OfferReminder::Execute() {
  // Stored before the event is raised, so a listener that asks for the last activation time
  // already gets this one.
  engine::PlayerPrefs::SetInt(Key(), WholeNow());
  onRemind_.Invoke();
}

void OfferReminder::OnEnable() {
  // An interval that is not a number would wait forever or fire every frame.
  interval_ = std::isfinite(interval_) ? std::clamp(interval_, 1.f / 4096, std::numeric_limits<float>::max())
                                       : defaultInterval;
  Stop();
  switch (reminderType_) {
    case ReminderType::AfterOfflineIncomeBonusClosed:
      hideListener_ = Modals::BonusOfflineIncomeModal::OnHide().AddListener(
          this, [this](Modals::BonusOfflineIncomeModal*) {
            if (IsReadyToRemind()) Execute();
          });
      break;
    case ReminderType::JustInTime:
      routine_ = StartCoroutine(RemindForever());
      break;
    case ReminderType::None:
      break;
  }
}

void OfferReminder::OnDisable() { Stop(); }

void OfferReminder::Stop() {
  if (hideListener_) Modals::BonusOfflineIncomeModal::OnHide().RemoveListener(hideListener_);
  hideListener_ = 0;
  if (routine_) StopCoroutine(routine_);
  routine_ = {};
}

engine::Routine OfferReminder::RemindForever() {
  for (;;) {
    // The wait comes first, so enabling fires nothing at once, and a disable throws away the part
    // of the interval already waited.
    co_await engine::WaitForSeconds{interval_};
    Execute();
  }
}

}  // namespace UI
