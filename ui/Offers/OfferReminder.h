// Fires the actions wired to it on a schedule: every `interval` seconds of game time while enabled
// (JustInTime), or when the offline-income dialog closes and more than `interval` seconds of synced time
// passed since it last fired (AfterOfflineIncomeBonusClosed). The last firing is kept in the preferences.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"
#include "engine/ui/UIEvent.h"
#include "foundation/Event.h"

namespace UI {

class OfferReminder : public engine::Behaviour {
  MV_OBJECT(OfferReminder, engine::Behaviour, "UI.OfferReminder")
 public:
  enum class ReminderType : int32_t { None = 0, JustInTime = 1, AfterOfflineIncomeBonusClosed = 2 };
  static const char* Name(ReminderType type);
  static constexpr float defaultInterval = 3600;

  void Execute();
  bool IsReadyToRemind() const;
  // The stored time of the last firing; one later than the synced now (the clock set back) is stored as now.
  double LastActivationTime() const;
  std::string Key() const;
  float Interval() const { return interval_; }
  engine::UIEvent<>& onRemind() { return onRemind_; }

  // "interval", "reminderType", "onRemind".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RemindForever();
  void Stop();

  float interval_ = defaultInterval;
  ReminderType reminderType_ = ReminderType::None;
  engine::UIEvent<> onRemind_;
  engine::RoutineHandle routine_;
  Common::ListenerId hideListener_ = 0;
};

}  // namespace UI
