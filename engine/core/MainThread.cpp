/*
 * Keeps a mutex-guarded queue of actions that other threads fill and the main thread runs in
 * batches. Each action carries the generation current when it was posted, and Reset raises that
 * number as it empties the queue. The main thread's identity lives in the same lazily created
 * state, and Assert checks callers against it.
 */
#include "engine/core/MainThread.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/Log.h"

namespace engine {
namespace {
struct Queue {
  std::mutex mutex;
  std::vector<std::pair<unsigned, std::function<void()>>> items;
  std::atomic<unsigned> generation{1};
  // Until BindToCurrentThread is called, the main thread is whichever thread first reaches Q().
  std::thread::id mainId = std::this_thread::get_id();
#ifdef NDEBUG
  std::atomic<bool> abortOffMain{false};
#else
  std::atomic<bool> abortOffMain{true};
#endif
};
Queue& Q() {
  static Queue q;
  return q;
}
}  // namespace

void MainThread::Post(std::function<void()> action) {
  auto& q = Q();
  std::lock_guard lock(q.mutex);
  q.items.emplace_back(q.generation.load(), std::move(action));
}

void MainThread::Drain() {
  auto& q = Q();
  std::vector<std::pair<unsigned, std::function<void()>>> batch;
  {
    std::lock_guard lock(q.mutex);
    // The batch runs after the lock is released, since Post takes the same mutex.
    batch.swap(q.items);
  }
  unsigned gen = q.generation.load();
  for (auto& [g, action] : batch) {
    if (g != gen) continue;
    // A throwing action is logged and the rest of the batch still runs.
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main-thread action failed: ") + e.what());
    } catch (...) {
      Log::Error("Main-thread action failed: an exception that is not a std::exception");
    }
  }
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == Q().mainId; }
void MainThread::BindToCurrentThread() { Q().mainId = std::this_thread::get_id(); }

void MainThread::Assert(const char* what) {
  if (IsMainThread()) return;
  Log::Error(Format("{0} off the main thread: objects, events and tasks belong to the main thread", what));
  if (Q().abortOffMain.load()) std::abort();
}

void MainThread::SetAbortOffMainThread(bool abort) { Q().abortOffMain.store(abort); }

void MainThread::Reset() {
  auto& q = Q();
  std::lock_guard lock(q.mutex);
  q.items.clear();
  q.generation++;
}

size_t MainThread::Pending() {
  auto& q = Q();
  std::lock_guard lock(q.mutex);
  return q.items.size();
}

}  // namespace engine
