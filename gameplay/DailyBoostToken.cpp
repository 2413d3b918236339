/*
 * Keeps one optional vacant token in step with two inputs, the synchronised clock and the boost's
 * hard-money availability. Both lead to Check, which decides from the current state whether a
 * token waits, and SetVacantToken turns a change into events. Collecting moves the stored due time
 * on and clears the token. Init has to run before either input is followed.
 */
#include "gameplay/DailyBoostToken.h"

#include "data/Progress.h"
#include "data/SyncTime.h"
#include "engine/io/Log.h"
#include "gameplay/BoostsController.h"

namespace Gameplay {

void DailyBoostToken::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("tokenType", tokenType);
}

void DailyBoostToken::Init() {
  if (initialized_) return;
  initialized_ = true;
  Data::SyncTime::OnSync.AddListener(this, [this](engine::DateTime time) { Check(time); });
  if (Data::SyncTime::IsSynced()) Check(Data::SyncTime::SyncedDateTime());
  BoostsController::UsageInfo* usage = nullptr;
  if (BoostsController::IsInstanced() && BoostsController::Instance()->TryGet(tokenType, usage) && usage) {
    usage->OnActivatable.AddListener(
        this, [this](Common::Pledge pledge, bool activatable) { CheckBoostAvailable(pledge, activatable); });
    CheckBoostAvailable(boostActivityPledge, usage->IsActivatable(boostActivityPledge));
  }
}

void DailyBoostToken::CheckBoostAvailable(Common::Pledge pledge, bool activatable) {
  if (pledge != boostActivityPledge) return;
  isBoostAvailable = activatable;
  // Reads the clock even when it has not synced; Check tests that itself and then leaves no token.
  Check(Data::SyncTime::SyncedDateTime());
}

void DailyBoostToken::Check(engine::DateTime time) {
  const Data::Progress* progress = Data::Progress::Instance();
  // A time equal to the stored due time already counts. Without progress or a sync the token is
  // not due, and one that was vacant is withdrawn.
  const bool due = progress && Data::SyncTime::IsSynced() &&
                   Data::SyncTime::ToEpoch(time) >= progress->DailyBoostNextTime();
  SetVacantToken(isBoostAvailable && due ? std::optional<Data::BoostType>(tokenType) : std::nullopt);
}

void DailyBoostToken::SetVacantToken(std::optional<Data::BoostType> value) {
  // Repeated syncs with the same outcome end here and raise no event.
  if (value == vacantToken) return;
  const std::optional<Data::BoostType> old = vacantToken;
  // Stored before the events, so a listener that reads VacantToken sees the new state.
  vacantToken = value;
  if (old) OnTokenVacant.Invoke(*old, false);
  if (value) OnTokenVacant.Invoke(*value, true);
}

double DailyBoostToken::NextDueTime(double now) {
  const engine::DateTime local = Data::SyncTime::FromEpoch(now).ToLocalTime();
  // Calendar arithmetic on the local date, converted back to an instant only at the end.
  const engine::DateTime midnight =
      engine::DateTime(local.Year(), local.Month(), local.Day(), engine::DateTimeKind::Local).AddDays(1);
  double next = midnight.ToUnixSeconds();
  // Collected at 23:30, midnight is 1800 s away, so the token is due at 01:00; collected at 22:00,
  // it is 7200 s away and midnight stands.
  if (next - now < 3600) next += 3600;
  return next;
}

void DailyBoostToken::ConsumeVacant(Data::BoostType type, bool force) {
  if (!vacantToken || (!force && *vacantToken != type)) return;
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress) {
    engine::Log::Error("DailyBoostToken: no progress to add the token to");
    return;
  }
  // Copied because a listener that checks again during the calls below can clear vacantToken; the
  // last call then finds no change and raises nothing twice.
  const Data::BoostType consumed = *vacantToken;
  // The due time first: a listener of the token count that checks again already sees the next day.
  progress->SetDailyBoostNextTime(NextDueTime(Data::SyncTime::SyncedTime()));
  progress->AddBoostTokens(consumed, 1);
  SetVacantToken(std::nullopt);
}

}  // namespace Gameplay
