// Tasks: continuations on the main thread from the frame's queue, worker work, delays, failures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
#include "tests/support/World.h"

using namespace engine;

namespace {
class TaskTest : public mvtest::WorldTest {};

Task<int> AddOnWorker(int a, int b, std::thread::id* worker) {
  int r = co_await RunOnWorker([a, b, worker] {
    *worker = std::this_thread::get_id();
    return a + b;
  });
  co_return r * 10;
}

Task<std::string> DelayedText(std::vector<std::string>* log) {
  log->push_back("start@" + std::to_string(Time::frameCount()));
  co_await Delay(0.5);
  log->push_back("after@" + std::to_string(Time::frameCount()));
  co_return "done";
}

Task<int> Fails() {
  co_await Delay(0.1);
  throw std::runtime_error("disk on fire");
}

Task<int> Catches() {
  try {
    co_return co_await Fails();
  } catch (const std::exception&) {
    co_return -1;
  }
}
}  // namespace

TEST_F(TaskTest, WorkRunsOnAWorkerAndTheContinuationOnTheMainThread) {
  std::thread::id worker;
  std::thread::id continuation;
  Task<int> t = AddOnWorker(2, 3, &worker);
  EXPECT_FALSE(t.IsDone());
  t.Then([&](const Task<int>&) { continuation = std::this_thread::get_id(); });
  ASSERT_TRUE(PumpUntil([&] { return continuation != std::thread::id{}; }));
  EXPECT_EQ(t.Result(), 50);
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(continuation, std::this_thread::get_id());
}

TEST_F(TaskTest, DelayCompletesOnTheFrameClockAndResumesFromTheQueue) {
  std::vector<std::string> log;
  Task<std::string> t = DelayedText(&log);
  Frames(4, 0.1f);
  EXPECT_FALSE(t.IsDone());
  Frames(1, 0.1f);  // 0.5 s: the timer fires and the continuation runs from this frame's queue
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), "done");
  EXPECT_EQ(log, (std::vector<std::string>{"start@0", "after@5"}));
}

TEST_F(TaskTest, FailuresReachTheAwaiterAndWhenAllGathersInOrder) {
  Task<int> caught = Catches();
  std::vector<Task<int>> all{Task<int>::FromResult(1), Catches(), Task<int>::FromResult(3)};
  Task<std::vector<int>> gathered = WhenAll(all);
  ASSERT_TRUE(StepUntil([&] { return caught.IsDone() && gathered.IsDone(); }, 30, 0.05f));
  EXPECT_EQ(caught.Result(), -1);
  EXPECT_EQ(gathered.Result(), (std::vector<int>{1, -1, 3}));
  Task<int> raw = Fails();
  StepUntil([&] { return raw.IsDone(); }, 30, 0.05f);
  EXPECT_TRUE(raw.IsFaulted());
  EXPECT_THROW(raw.Result(), std::runtime_error);
}

TEST_F(TaskTest, CallbacksFromOtherThreadsEnterOnlyThroughTheQueue) {
  std::atomic<int> posted{0};
  std::vector<int> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        MainThread::Post([&seen, t] { seen.push_back(t); });
        posted++;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_TRUE(seen.empty());  // nothing runs before a frame drains the queue
  // An action that posts another does not deadlock; the second waits for the next drain.
  MainThread::Post([&] { MainThread::Post([&] { seen.push_back(99); }); });
  Step();
  EXPECT_EQ(seen.size(), 400u);
  Step();
  EXPECT_EQ(seen.back(), 99);
}

TEST_F(TaskTest, ASuspendedTaskOfAnOldWorldNeverResumes) {
  std::vector<std::string> log;
  Task<std::string> t = DelayedText(&log);
  engine::Engine::Init({.virtualClock = true});
  Frames(60, 0.1f);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(Tasks::PendingFrames(), 0u);
}

TEST_F(TaskTest, AContinuationOnATaskThatNeverEndsDoesNotKeepItAlive) {
  std::weak_ptr<int> probe;
  {
    TaskCompletionSource<int> never;
    auto marker = std::make_shared<int>(1);
    probe = marker;
    never.task().Then([marker](const Task<int>&) {});
  }
  EXPECT_TRUE(probe.expired());  // the source, its task and the continuation are all gone
}

TEST_F(TaskTest, ShutdownEndsWorkStillUnderWay) {
  std::vector<std::string> log;
  Task<std::string> waiting = DelayedText(&log);  // suspended on a timer
  ASSERT_EQ(Tasks::PendingFrames(), 1u);
  engine::Engine::Shutdown();
  EXPECT_EQ(Tasks::PendingFrames(), 0u);
  Frames(20, 0.1f);
  EXPECT_EQ(log.size(), 1u);  // it never resumes
}

// On the virtual clock a frame waits, at both ends, for the work it handed to workers, unless told to go
// on beside it as on the system clock; either way the answer comes back through the main-thread queue.
TEST_F(TaskTest, AFrameWaitsForItsWorkersOnlyWhenAskedTo) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    bool waits;
  };
  const Case cases[] = {
      {"as the world began (the virtual clock)", [] {}, true},
      {"asked to wait", [] { engine::Engine::SetAwaitWorkers(true); }, true},
      {"asked not to wait", [] { engine::Engine::SetAwaitWorkers(false); }, false},
      {"not to wait from the world's start",
       [] { engine::Engine::Init({.virtualClock = true, .awaitWorkers = false}); }, false},
      {"a new world after one that did not wait",
       [] {
         engine::Engine::SetAwaitWorkers(false);
         engine::Engine::Init({.virtualClock = true});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    std::atomic<bool> release{false}, finished{false};
    // A job that ends soon when waited for, and holds until released when the frame must not wait.
    const bool waits = c.waits;
    Task<> job = RunOnWorker([&release, &finished, waits] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waits ? 0 : 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      while (!release && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      finished = true;
    });
    Step();
    if (c.waits) {
      EXPECT_TRUE(finished);
      Step();
      EXPECT_TRUE(job.IsDone());  // its answer came with the next frame's queue
    } else {
      Frames(3);
      EXPECT_FALSE(finished);  // the frames went on beside it
      EXPECT_FALSE(job.IsDone());
      release = true;
      EXPECT_TRUE(PumpUntil([&] { return job.IsDone(); }));
    }
    Tasks::WaitForWorkers();
    engine::Engine::SetAwaitWorkers(std::nullopt);
  }
}
