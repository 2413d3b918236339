// The one clock of the game's stored times: device UTC time plus the last difference to the time server.
// Seconds since 1970-01-01 00:00:00 UTC as doubles.
#pragma once

namespace Data {

class SyncTime {
 public:
  static constexpr int delayRepeatFailMs = 3000;
  static constexpr int delayRepeatSuccessMs = 15000;

  static double SyncedTime();  // DeviceTime() + SyncTimeDelta()
  static double DeviceTime();
  static double SyncTimeDelta();
  static bool IsSynced();
};

}  // namespace Data
