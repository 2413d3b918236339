// The engine's only reading of time: device time (seconds since 1970-01-01 UTC) and real time since
// start-up. Tests use the virtual clock, which moves only when frames are stepped or a test says so.
#pragma once

namespace engine {

class Clock {
 public:
  static double UtcNow();
  static double Realtime();
  static void UseSystem();
  static void UseVirtual(double startEpoch);
  static bool IsVirtual();
  static void Advance(double seconds);  // virtual clock only
  static void SetUtcNow(double epoch);  // virtual clock only: the device clock jumps, real time does not
};

}  // namespace engine
