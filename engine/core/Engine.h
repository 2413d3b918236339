// The frame loop. One frame, in order: the input feed applied; timers and the main-thread queue (task
// continuations, callbacks from other threads); fixed steps; Start of new behaviours; the event system
// (pointer events); Update; routines; delayed calls; clip players; tweens and LateUpdate; particle
// systems; audio (mixer blends, sources, the device); canvases (screen fit, layout); end-of-frame waits;
// deferred destroys; scene loading; the quit sequence.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Engine {
 public:
  struct Config {
    std::string dataPath;            // empty: the user's data home
    std::string assetsRoot;          // empty: MIRTHVALE_ASSETS or the source tree's assets
    bool virtualClock = false;       // tests: time moves only with Step
    double startEpoch = 1798761600;  // 2027-01-01 00:00:00 UTC, the virtual clock's start
    // Whether each frame waits for the work it handed to worker threads, at both of its ends. Unset: when
    // the clock is virtual, so runs on it play the same every time. Off: the frame goes on beside that
    // work, as the game plays on the system clock (its answers still come through the main-thread queue).
    std::optional<bool> awaitWorkers;
  };

  // A fresh world: every object, scene, routine, task, queue and registered static reset.
  static void Init(const Config& config);
  // Changes Config::awaitWorkers for the frames to come (unset: when the clock is virtual).
  static void SetAwaitWorkers(std::optional<bool> await);
  static void Step(float dt);
  static void StepFrames(int frames, float dt);
  // Steps until done() or maxFrames; true when done.
  static bool StepUntil(const std::function<bool()>& done, int maxFrames, float dt);
  // Real time until quit or the frame limit (0: none); `stop` answering true asks to quit. Returns the
  // frames run. A target of 0 frames per second runs as fast as it can with a fixed 1/60 s step.
  static long Run(long maxFrames = 0, double targetFps = 60, std::function<bool()> stop = {});
  // The quit sequence if it did not run yet, then every object destroyed with its callbacks.
  static void Shutdown();

  // Statics of higher layers (singleton instances, readiness sets) register how to reset themselves.
  static void AddResetHook(std::function<void()> hook);
};

// A value kept for the life of one world (the one open dialog of a kind, a service stand-in, a table of
// state): the engine's reset puts it back to T{}, so a new world never meets the last one's. One per type
// and tag.
template <class T, class Tag = void> T& WorldValue() {
  static T value{};
  static const bool registered = [] {
    Engine::AddResetHook([] { value = T{}; });
    return true;
  }();
  (void)registered;
  return value;
}

}  // namespace engine
