// The one clock of the game's stored times: device UTC time plus the last difference to the time server,
// so changing the device clock gains the player nothing. Seconds since 1970-01-01 00:00:00 UTC as doubles.
//
// Once the first scene has loaded, a sync loop asks the time server (the setting "TimeServerUrl", a GET
// answering decimal seconds since the epoch) every 15 s after a success and every 3 s after a failure.
// Without an address the clock simply stays unsynced on device time.
#pragma once
#include <string>

#include "engine/time/DateTime.h"
#include "foundation/Event.h"

namespace Data {

class SyncTimeLoop;  // the sync loop in SyncTime.cpp, the one raiser of OnSync

class SyncTime {
 public:
  static constexpr engine::DateTime unixEpoch = engine::DateTime::UnixEpoch();
  static constexpr int delayRepeatFailMs = 3000;
  static constexpr int delayRepeatSuccessMs = 15000;
  // A request that takes longer counts as a failed sync, so a hung server cannot stall the loop.
  static constexpr int requestTimeoutMs = 5000;

  // The time server's address from the settings; empty when none is set.
  static std::string urlTimeStamp();

  // Raised on the main thread after each successful sync, with the synced UTC date and time.
  static Common::EventOf<SyncTimeLoop, engine::DateTime> OnSync;

  static double SyncedTime();  // DeviceTime() + SyncTimeDelta()
  static engine::DateTime SyncedDateTime();
  static double DeviceTime();
  static engine::DateTime DeviceDateTime();
  // Server time minus device time at the last successful sync, in seconds (whole milliseconds); 0 at start.
  static double SyncTimeDelta();
  // Whether the last sync succeeded; false at start.
  static bool IsSynced();

  // A local or unspecified value is taken as local time.
  static double ToEpoch(const engine::DateTime& dateTime);
  // UTC, to the millisecond.
  static engine::DateTime FromEpoch(double seconds);

  // Starts the endless sync loop without waiting for it; runs from the engine's run-after-first-scene hook.
  // Later calls in the same world do nothing.
  static void Init();
};

}  // namespace Data
