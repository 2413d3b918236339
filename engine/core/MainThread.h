// The one door from other threads into game code: actions posted here run on the main thread at the
// start of the next frame. A drain runs only what was queued when it began; what an action posts waits
// for the next frame, so an action may post another without deadlock.
#pragma once
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> action);  // any thread
  static void Drain();                             // main thread, once per frame
  static bool IsMainThread();
  static void BindToCurrentThread();
  // Objects, events and tasks are not thread-safe; a call from another thread is logged naming `what`
  // (and aborts where aborting is on, by default in debug builds), rather than corrupting state rarely.
  static void Assert(const char* what);
  static void SetAbortOffMainThread(bool abort);
  // Drops queued actions and bumps the generation, so a late post from a previous test world is ignored.
  static void Reset();
  static size_t Pending();
};

}  // namespace engine
