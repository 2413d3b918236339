/*
 * Both times come from one process-wide state behind a mutex. In system mode they are read from
 * the standard clocks, in virtual mode from two stored numbers that stand still until a call
 * changes them.
 */
#include "engine/time/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {
namespace {
struct ClockState {
  std::mutex mutex;
  bool virtualMode = false;
  double utc = 0;
  double real = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
// Built on first use, so system real time counts from the first call to any Clock method unless
// UseSystem restarts it.
ClockState& C() {
  static ClockState c;
  return c;
}
}  // namespace

double Clock::UtcNow() {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  if (c.virtualMode) return c.utc;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

double Clock::Realtime() {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  if (c.virtualMode) return c.real;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
}

void Clock::UseSystem() {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  c.virtualMode = false;
  c.start = std::chrono::steady_clock::now();
}

void Clock::UseVirtual(double startEpoch) {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  c.virtualMode = true;
  c.utc = startEpoch;
  c.real = 0;
}

bool Clock::IsVirtual() {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  return c.virtualMode;
}

void Clock::Advance(double seconds) {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  // In system mode the step is dropped without an error, so switch with UseVirtual first.
  if (!c.virtualMode) return;
  c.utc += seconds;
  c.real += seconds;
}

void Clock::SetUtcNow(double epoch) {
  auto& c = C();
  std::lock_guard lock(c.mutex);
  if (c.virtualMode) c.utc = epoch;
}

}  // namespace engine
