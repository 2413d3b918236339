#include "data/SyncTime.h"

#include "engine/Clock.h"
#include "engine/Engine.h"

namespace Data {
namespace {
struct ClockState {
  double delta = 0;
  bool synced = false;
};
ClockState& S() {
  static ClockState s;
  static bool registered = [] {
    engine::Engine::AddResetHook([] { S() = ClockState{}; });
    return true;
  }();
  (void)registered;
  return s;
}
}  // namespace

double SyncTime::DeviceTime() { return engine::Clock::UtcNow(); }
double SyncTime::SyncTimeDelta() { return S().delta; }
double SyncTime::SyncedTime() { return DeviceTime() + S().delta; }
bool SyncTime::IsSynced() { return S().synced; }

}  // namespace Data
