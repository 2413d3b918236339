// The progress world with frames that move the virtual clock only while nothing is under way: while a
// request is on the network or its answer waits for the main thread, frames of zero length run. Waits of
// the store loops then read exactly in virtual time, however long the loopback round trips take.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/io/Http.h"
#include "engine/time/Clock.h"
#include "engine/time/Task.h"
#include "tests/data/ProgressFixture.h"

namespace mvtest {

class StoresWorld : public ProgressWorld {
 protected:
  // Frames until done() holds or `virtualSeconds` have passed; false when they passed (or 20 s of real
  // time, should a request never end).
  bool Settle(const std::function<bool()>& done, double virtualSeconds, float dt = 1.f / 60) {
    const double end = engine::Clock::Realtime() + virtualSeconds;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < realEnd) {
      if (done()) return true;
      if (engine::Http::InFlight() > 0 || engine::MainThread::Pending() > 0) {
        Step(0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      if (engine::Clock::Realtime() >= end) return false;
      Step(dt);
    }
    return done();
  }
  // Virtual seconds of frames, network work done in between.
  void Run(double virtualSeconds, float dt = 1.f / 60) {
    Settle([] { return false; }, virtualSeconds, dt);
  }
  template <class T> bool Finish(const engine::Task<T>& task, double virtualSeconds) {
    return Settle([&] { return task.IsDone(); }, virtualSeconds);
  }
  double Now() const { return engine::Clock::Realtime(); }
};

}  // namespace mvtest
