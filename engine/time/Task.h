// Tasks carry asynchronous work (stores, back-end calls, the clock). A function returning Task<T> is a
// coroutine that starts at once; `co_await` on an unfinished task resumes from the main-thread queue at
// the start of a later frame, so continuations always run on the main thread. RunOnWorker is the only
// way game work leaves the main thread. Awaiting a failed task rethrows its error.
// A member coroutine of an engine object (or one whose first parameter is an engine object) belongs to
// that object: once the object is destroyed the task is never resumed; its frame is destroyed where it
// would have continued and the task ends with `TaskCanceled`, so whoever awaits it is not left waiting.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"

namespace engine {

namespace detail {
unsigned WorldGeneration();
void BumpWorldGeneration();
void RegisterTaskFrame(std::coroutine_handle<> h);
void UnregisterTaskFrame(std::coroutine_handle<> h);
void LogTaskFailure(const std::exception_ptr& e);
void AddTimer(double due, std::function<void()> fire);
void RunOnWorkerThread(std::function<void()> job);

struct TaskStateBase {
  bool done = false;
  std::exception_ptr error;
  // Whether anybody looked at the outcome (awaited it, read its result or error). A failure nobody looked at
  // is logged when the task is gone; one that was awaited is the awaiter's to report, so a failure that
  // passes up a chain of awaits is logged once, where it is handled, not once per level.
  mutable bool observed = false;
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase() {
    if (error && !observed) LogTaskFailure(error);
  }
  std::vector<std::function<void()>> continuations;
  void Complete() {
    MainThread::Assert("Completing a task");
    done = true;
    auto list = std::move(continuations);
    continuations.clear();
    unsigned gen = WorldGeneration();
    for (auto& c : list)
      MainThread::Post([gen, c = std::move(c)] {
        if (gen == WorldGeneration()) c();
      });
  }
  void Fail(std::exception_ptr e) {
    error = std::move(e);
    Complete();
  }
};
template <class T> struct TaskState : TaskStateBase { std::optional<T> value; };
template <> struct TaskState<void> : TaskStateBase {};
}  // namespace detail

// The error of a task whose owner was destroyed before the task could go on.
class TaskCanceled : public std::runtime_error {
 public:
  TaskCanceled() : std::runtime_error("the task's owner was destroyed") {}
};

template <class T = void> class Task {
 public:
  using value_type = T;
  using State = detail::TaskState<T>;

  struct promise_base {
    std::shared_ptr<State> state = std::make_shared<State>();
    ObjectHandle owner;
    bool owned = false;

    template <class First> void TakeOwner(First& first) {
      if constexpr (std::is_base_of_v<Object, std::remove_cv_t<First>>) {
        owner = static_cast<const Object&>(first).handle();
        owned = true;
      }
    }
    bool OwnerGone() const { return owned && !Object::IsAlive(owner); }
    void Cancel() { state->Fail(std::make_exception_ptr(TaskCanceled())); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->Fail(std::current_exception()); }
  };
  struct promise_value : promise_base {
    template <class U> void return_value(U&& v) {
      this->state->value.emplace(std::forward<U>(v));
      this->state->Complete();
    }
  };
  struct promise_void : promise_base {
    void return_void() { this->state->Complete(); }
  };
  struct promise_type : std::conditional_t<std::is_void_v<T>, promise_void, promise_value> {
    promise_type() = default;
    // The coroutine's parameters, `*this` first for a member coroutine.
    template <class First, class... Rest> explicit promise_type(First& first, Rest&...) {
      this->TakeOwner(first);
    }
    Task get_return_object() {
      detail::RegisterTaskFrame(std::coroutine_handle<promise_type>::from_promise(*this));
      return Task(this->state);
    }
    ~promise_type() { detail::UnregisterTaskFrame(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool IsValid() const { return static_cast<bool>(state_); }
  bool IsDone() const { return !state_ || state_->done; }
  bool IsFaulted() const {
    if (state_ && state_->done) state_->observed = true;
    return state_ && state_->done && state_->error;
  }
  std::exception_ptr Error() const {
    if (state_ && state_->done) state_->observed = true;
    return state_ ? state_->error : nullptr;
  }

  decltype(auto) Result() const {
    if (state_) state_->observed = true;
    if (state_ && state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) {
      if (!state_ || !state_->value) throw std::logic_error("Task result read before the task finished");
      return static_cast<const T&>(*state_->value);
    }
  }

  // Runs `fn(task)` on the main thread once the task is done (from the queue, never inline).
  void Then(std::function<void(const Task&)> fn) const {
    if (!state_) return;
    // Weak: the continuation lives in the state, so a strong copy would keep an unfinished task alive
    // forever.
    std::weak_ptr<State> weak = state_;
    auto run = [weak, fn = std::move(fn)] {
      if (auto s = weak.lock()) fn(Task(s));
    };
    if (state_->done) {
      unsigned gen = detail::WorldGeneration();
      MainThread::Post([gen, run] {
        if (gen == detail::WorldGeneration()) run();
      });
    } else {
      state_->continuations.push_back(std::move(run));
    }
  }

  bool await_ready() const noexcept { return IsDone(); }
  template <class P> void await_suspend(std::coroutine_handle<P> h) const {
    if constexpr (requires(P & p) {
                    p.OwnerGone();
                    p.Cancel();
                  }) {
      state_->continuations.push_back([h] {
        if (!h.promise().OwnerGone()) return h.resume();
        // Its object is gone: resuming would run a member function on freed memory.
        h.promise().Cancel();
        h.destroy();
      });
    } else {
      state_->continuations.push_back([h] { h.resume(); });
    }
  }
  T await_resume() const {
    if constexpr (std::is_void_v<T>) {
      Result();
    } else {
      return Result();
    }
  }

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U v) {
    auto s = std::make_shared<State>();
    s->value.emplace(std::move(v));
    s->done = true;
    return Task(s);
  }
  template <class U = T>
  requires(std::is_void_v<U>) static Task Completed() {
    auto s = std::make_shared<State>();
    s->done = true;
    return Task(s);
  }

 private:
  std::shared_ptr<State> state_;
};

// A task finished by hand, from the main thread (e.g. when a callback delivered on it arrives).
template <class T = void> class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<typename Task<T>::State>()) {}
  Task<T> task() const { return Task<T>(state_); }
  template <class U = T>
  requires(!std::is_void_v<U>) bool SetResult(U v) {
    if (state_->done) return false;
    state_->value.emplace(std::move(v));
    state_->Complete();
    return true;
  }
  bool SetResult() requires(std::is_void_v<T>) {
    if (state_->done) return false;
    state_->Complete();
    return true;
  }
  bool SetException(std::exception_ptr e) {
    if (state_->done) return false;
    state_->Fail(std::move(e));
    return true;
  }
  bool IsDone() const { return state_->done; }

 private:
  std::shared_ptr<typename Task<T>::State> state_;
};

// Done after `seconds` of real time (the engine clock, so virtual in tests).
Task<> Delay(double seconds);

template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> out;
  out.reserve(tasks.size());
  for (auto& t : tasks) out.push_back(co_await t);
  co_return out;
}
Task<> WhenAll(std::vector<Task<>> tasks);

// Runs fn on a worker thread; the task completes on the main thread.
template <class F, class R = std::invoke_result_t<F>> Task<R> RunOnWorker(F fn) {
  TaskCompletionSource<R> tcs;
  auto state = std::make_shared<TaskCompletionSource<R>>(tcs);
  unsigned gen = detail::WorldGeneration();
  detail::RunOnWorkerThread([fn = std::move(fn), state, gen]() mutable {
    std::function<void()> finish;
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        finish = [state] { state->SetResult(); };
      } else {
        auto r = std::make_shared<R>(fn());
        finish = [state, r] { state->SetResult(std::move(*r)); };
      }
    } catch (...) {
      auto e = std::current_exception();
      finish = [state, e] { state->SetException(e); };
    }
    MainThread::Post([gen, finish = std::move(finish)] {
      if (gen == detail::WorldGeneration()) finish();
    });
  });
  return tcs.task();
}

class Tasks {
 public:
  static void FireTimers();      // frame loop, before the queue drains
  static void Reset();           // destroys suspended task frames and timers
  static void WaitForWorkers();  // blocks until the worker threads are idle
  static size_t PendingFrames();
};

}  // namespace engine
