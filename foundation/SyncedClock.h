// The game's stored-times clock as the foundation's widgets read it: the data layer registers the
// server-synchronised clock at start-up; until then (and in worlds without it) the device clock answers.
#pragma once
#include "engine/time/Clock.h"

namespace Common {

class SyncedClock {
 public:
  using Source = double (*)();
  static double Now() { return source() ? source()() : engine::Clock::UtcNow(); }
  // Kept across worlds, as type registrations are.
  static void SetSource(Source s) { source() = s; }

 private:
  static Source& source() {
    static Source s = nullptr;
    return s;
  }
};

}  // namespace Common
