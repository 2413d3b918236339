/*
 * Holds the process-wide state behind tasks: the live coroutine frames, the timers ordered by due
 * time, and a generation number that stands for the current world. Work for other threads goes
 * through a pool of four workers, while frames and timers have no lock and so belong to the main
 * thread. Reset raises the generation, which turns completions already posted for the old world
 * into no-ops.
 */
#include "engine/time/Task.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace detail {
namespace {
std::atomic<unsigned> generation{1};
std::set<void*>& Frames() {
  static std::set<void*> f;
  return f;
}
std::multimap<double, std::function<void()>>& Timers() {
  static std::multimap<double, std::function<void()>> t;
  return t;
}

// A small fixed pool: blocking file and disk work, never game logic.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned n) {
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { Loop(); });
  }
  ~WorkerPool() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(m_);
      jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
  }
  void WaitIdle() {
    std::unique_lock lock(m_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // A stopping worker leaves only once the queue is empty, so the destructor's join also
        // waits for jobs still queued.
        if (stop_ && jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted under the same lock as the pop; otherwise WaitIdle could see an empty queue and
        // return while this job is about to run.
        busy_++;
      }
      job();
      {
        std::lock_guard lock(m_);
        busy_--;
      }
      idle_.notify_all();
    }
  }
  std::mutex m_;
  std::condition_variable cv_, idle_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  int busy_ = 0;
  bool stop_ = false;
};

WorkerPool& Pool() {
  static WorkerPool pool(4);
  return pool;
}
}  // namespace

unsigned WorldGeneration() { return generation.load(); }
void BumpWorldGeneration() { generation++; }
void RegisterTaskFrame(std::coroutine_handle<> h) { Frames().insert(h.address()); }
void UnregisterTaskFrame(std::coroutine_handle<> h) { Frames().erase(h.address()); }
void LogTaskFailure(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Warning(std::string("A task failed: ") + ex.what());
  } catch (...) {
    Log::Warning("A task failed");
  }
}
void AddTimer(double due, std::function<void()> fire) { Timers().emplace(due, std::move(fire)); }
void RunOnWorkerThread(std::function<void()> job) { Pool().Push(std::move(job)); }
}  // namespace detail

Task<> Delay(double seconds) {
  TaskCompletionSource<> tcs;
  detail::AddTimer(Clock::Realtime() + seconds, [tcs]() mutable { tcs.SetResult(); });
  return tcs.task();
}

Task<> WhenAll(std::vector<Task<>> tasks) {
  // Awaited in order: the first failed task by position rethrows here, and those after it are not
  // awaited.
  for (auto& t : tasks) co_await t;
}

void Tasks::FireTimers() {
  auto& timers = detail::Timers();
  double now = Clock::Realtime();
  while (!timers.empty() && timers.begin()->first <= now) {
    // Taken out of the map before the call, so a callback that adds or clears timers cannot
    // invalidate the entry in use.
    auto fire = std::move(timers.begin()->second);
    timers.erase(timers.begin());
    fire();
  }
}

void Tasks::Reset() {
  detail::BumpWorldGeneration();
  detail::Timers().clear();
  // Suspended task frames of the old world are destroyed; none of them is running now.
  auto frames = detail::Frames();
  // Walks a copy because destroying a frame erases it from the set; the count check skips a frame
  // that went away with an earlier one.
  for (void* f : frames)
    if (detail::Frames().count(f)) std::coroutine_handle<>::from_address(f).destroy();
  detail::Frames().clear();
}

void Tasks::WaitForWorkers() { detail::Pool().WaitIdle(); }
size_t Tasks::PendingFrames() { return detail::Frames().size(); }

}  // namespace engine
