#include "data/ProgressMediator.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "data/ProgressState.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace Data {

namespace {
std::string Seconds(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ms / 1000.0);
  return text;
}
}  // namespace

int Progress::Distributor::Mediator::NextRetryMs(int delayMs) {
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(delayMs) * 1618 / 1000, MaxRetryMs));
}

void Progress::Distributor::Mediator::Loop() {
  isLooping_ = true;
  loopTask_ = Run();
}

engine::Task<> Progress::Distributor::Mediator::Run() {
  Log("loop is started");
  std::shared_ptr<State> state;
  int delayMs = FirstRetryMs;
  while (!state) {
    // Checked on every attempt, so a store that never loads can still be stopped and deleted.
    if (!isLooping_) {
      Warn("loop is interrupted");
      co_return;
    }
    try {
      state = co_await Load();
    } catch (...) {
      state = nullptr;  // the failed task has logged its error
    }
    if (!state) {
      Warn("state load is failed, retry after " + Seconds(delayMs) + " sec");
      co_await engine::Delay(delayMs / 1000.0);
    }
    delayMs = NextRetryMs(delayMs);
  }
  Log("state is loaded");
  isOverwritable_ = false;
  if (Progress* progress = Progress::Instance()) progress->AddState(state);
  state.reset();  // a copy that was only a past of the current one is not kept alive here

  for (;;) {
    if (!isLooping_) {
      Warn("loop is interrupted");
      co_return;
    }
    // The period runs from a pass's start, so a pass whose work takes frames of its own (the slot files'
    // worker, the back-end's round trips) does not push every later pass back.
    const double passStart = engine::Clock::Realtime();
    if (isOverwritable_) {
      Progress* progress = Progress::Instance();
      if (std::shared_ptr<State> current = progress ? progress->CurrentStateShared() : nullptr) {
        try {
          co_await Save(std::move(current));
        } catch (const std::exception& e) {
          Error(std::string("save failed: ") + e.what());  // the dirty bits stay; the next pass retries
        } catch (...) {
          Error("save failed");
        }
      }
    }
    co_await engine::Delay(std::max(0.0, SavePeriodMs() / 1000.0 - (engine::Clock::Realtime() - passStart)));
  }
}

void Progress::Distributor::Mediator::Log(std::string_view message) const {
  engine::Log::InfoFormat("Mediator[{0}]: {1}", ToString(Source()), message);
}

void Progress::Distributor::Mediator::Warn(std::string_view message) const {
  engine::Log::WarningFormat("Mediator[{0}]: {1}", ToString(Source()), message);
}

void Progress::Distributor::Mediator::Error(std::string_view message) const {
  engine::Log::ErrorFormat("Mediator[{0}]: {1}", ToString(Source()), message);
}

}  // namespace Data
