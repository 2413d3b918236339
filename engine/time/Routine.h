// Routines: C++20 coroutines hosted by a behaviour, resumed by the frame loop and stopped when their
// object is deactivated or destroyed. A routine is a member function returning `Routine`:
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5}; Toggle(); } }
// and is started with StartCoroutine(Blink()). It runs at once up to its first wait. Every wait but the
// end of frame resumes in a later frame. Parameters are taken by value: the routine outlives the call.
// A timed wait that follows one which just ended starts from where that one was due, not from the late
// frame that noticed it: `while (true) { co_await WaitForSeconds{1}; Tick(); }` ticks once per second
// on average whatever the frame length.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Behaviour;

struct NextFrame {};
struct WaitForSeconds {
  double seconds;
};  // scaled game time
struct WaitForSecondsRealtime {
  double seconds;
};  // real time since start-up
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// Anything with IsDone() (asynchronous operations, tasks) can be awaited; the routine is resumed in
// the first routine pass after it is done.
template <class T>
concept Pollable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routine {
 public:
  enum class WaitKind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, Fixed, Child, Poll };

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double target = 0;
    int setFrame = 0;
    std::function<bool()> condition;
    uint64_t entryId = 0;
    // The timed wait that ended in this resume, so that the next one can start where it was due.
    WaitKind endedKind = WaitKind::None;
    double endedTarget = 0;
    int endedFrame = -1;
    double TimedStart(WaitKind kind, double now) const;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter Set(WaitKind k, double t = 0, std::function<bool()> c = {});
    Awaiter await_transform(NextFrame) { return Set(WaitKind::NextFrame); }
    Awaiter await_transform(std::nullptr_t) { return Set(WaitKind::NextFrame); }
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(WaitUntil w) { return Set(WaitKind::Until, 0, std::move(w.condition)); }
    Awaiter await_transform(WaitWhile w) { return Set(WaitKind::While, 0, std::move(w.condition)); }
    Awaiter await_transform(WaitForEndOfFrame) { return Set(WaitKind::EndOfFrame); }
    Awaiter await_transform(WaitForFixedUpdate) { return Set(WaitKind::Fixed); }

    // A nested routine runs on the same host; the caller continues as soon as it ends.
    struct ChildAwaiter {
      promise_type* self;
      std::coroutine_handle<promise_type> child;
      bool await_ready() const noexcept { return false; }
      bool await_suspend(std::coroutine_handle<>);
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child);

    template <Pollable P> auto await_transform(P p) {
      struct PollAwaiter {
        P op;
        bool await_ready() const { return op.IsDone(); }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        decltype(auto) await_resume() {
          if constexpr (requires { op.Result(); }) return op.Result();
        }
      };
      bool done = p.IsDone();
      if (!done) {
        wait = WaitKind::Poll;
        condition = [p] { return p.IsDone(); };
      }
      return PollAwaiter{std::move(p)};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{this, child.Release()};
}

// The frame loop's side of routines.
class Routines {
 public:
  static RoutineHandle Start(Behaviour* host, Routine routine);
  static void Stop(RoutineHandle h);
  static void StopAll(const Behaviour* host);
  static bool IsRunning(RoutineHandle h);
  static size_t Count();
  enum class Pass { Update, EndOfFrame, Fixed };
  static void Tick(Pass pass);
  static void Reset();
};

}  // namespace engine
