// The state and stepping shared by value tweens and sequences, behind the Tween handles. Internal to the
// tween library: game code uses Tween.h.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/time/Tween.h"

namespace engine::detail::tweening {

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// Thrown after user code returns when the tween being stepped was killed meanwhile (by that code or by
// Tweens::Reset): it unwinds the step to its entry point, so nothing more of the tween runs. It never
// crosses user code.
struct TweenKilled {};

class TweenCore;
using CorePtr = std::shared_ptr<TweenCore>;

// A request to step or control a tween, kept for later when the tween is busy running its own callback.
struct Request {
  enum class Op { None, Update, Complete, CompleteAndKill, Restart, Goto } op = Op::None;
  double time = 0;
  bool play = false;
};

// The shared machinery of value tweens and sequences. State is (loop, pos) plus flags; the subclasses say
// how a position turns into values. Times are doubles so that long sums of float steps stay exact enough.
// `inc`, passed down from the enclosing sequences, is how many of their Incremental loops shift an item's
// values by (end - start).
class TweenCore {
 public:
  explicit TweenCore(bool sequence) : isSequence(sequence) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  const bool isSequence;
  uint64_t id = 0;
  TweenCore* parent = nullptr;  // the owning sequence, which outlives its items

  double delay = 0;
  double duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  EaseFunction customEase;
  std::string stringId;
  bool unscaled = false;
  bool autoKill = true;
  std::function<bool()> link;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  bool killed = false;
  bool paused = false;
  bool locked = false;    // it has begun (or been sought), so a sequence's items are fixed
  bool started = false;   // OnStart fired in this play-through
  bool captured = false;  // start values read
  bool reached = false;   // entered in the current pass over it
  bool complete = false;
  bool atLoopEnd = false;  // the end of `loop` was played and announced; the next loop has not begun
  int64_t loop = 0;
  double pos = 0;  // within the current loop, [0, duration]
  double delayLeft = 0;
  int busy = 0;      // a root being stepped
  Request deferred;  // control asked for by its own callbacks while busy

  // Loop count in force; -1 forever. Forever needs a length, or a step would never get through it.
  int64_t Loops() const {
    if (loops >= 0) return std::max(loops, 1);
    return duration > 0 ? -1 : 1;
  }
  bool Forever() const { return Loops() < 0; }
  double Length() const { return Forever() ? kForever : duration * static_cast<double>(Loops()); }
  double Total() const { return complete ? Length() : static_cast<double>(loop) * duration + pos; }
  int64_t OwnIncrement() const { return loopType == LoopType::Incremental ? loop : 0; }
  bool Backward() const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
  TweenCore& Root() {
    TweenCore* c = this;
    while (c->parent) c = c->parent;
    return *c;
  }
  float Eased(float u, Ease fallback) const {
    return customEase ? customEase(u) : Evaluate(ease == Ease::Unset ? fallback : ease, u);
  }

  // Runs user code on behalf of this tween; see TweenKilled.
  template <class F> void Call(F&& f) {
    f();
    if (Root().killed) throw TweenKilled{};
  }
  void Fire(const std::function<void()>& fn) {
    if (fn) Call(fn);
  }

  // Entering the tween: OnStart once per play-through, start values once.
  void Reach() {
    reached = true;
    if (!started) {
      started = true;
      Fire(onStart);
    }
    if (!captured) {
      captured = true;
      Capture();
    }
  }

  // Plays delta seconds forward from the current state, loop by loop.
  void Advance(double delta, int64_t inc) {
    const int64_t loopCount = Loops();
    for (;;) {
      if (atLoopEnd) {
        atLoopEnd = false;
        if (loopCount >= 0 && loop + 1 >= loopCount) {  // the loop count was lowered meanwhile
          complete = true;
          Fire(onComplete);
          return;
        }
        ++loop;
        pos = 0;
        BeginLoop(inc);
      }
      const double room = duration - pos;
      if (delta < room) {
        pos += delta;
        PlayLoopTo(inc);
        Fire(onUpdate);
        return;
      }
      delta -= room;
      pos = duration;
      PlayLoopTo(inc);
      const bool last = loopCount >= 0 && loop + 1 >= loopCount;
      // State first: the callbacks may end the step here.
      if (last) {
        complete = true;
      } else {
        atLoopEnd = true;
      }
      Fire(onUpdate);
      Fire(onStepComplete);
      if (last) {
        Fire(onComplete);
        return;
      }
      if (delta <= 0) return;  // landed on the boundary: the next loop begins with the next step
    }
  }

  // Inside a sequence, playing forward to `target` seconds into this item.
  void PlayTo(double target, int64_t inc) {
    if (complete) return;
    if (!reached) Reach();
    const double delta = target >= Length() ? kForever : target - Total();
    Advance(std::max(delta, 0.0), inc);
  }

  // Sets the state at `target` seconds without firing callbacks (Goto, and playing a Yoyo loop backwards).
  void SeekTo(double target, int64_t inc) {
    if (target <= 0) {
      Rewind(inc);
      return;
    }
    const double length = Length();
    if (complete && target >= length) return;
    if (!captured) {
      captured = true;
      Capture();
    }
    reached = true;
    atLoopEnd = false;
    if (target >= length) {
      complete = true;
      loop = Loops() - 1;
      pos = duration;
    } else {
      complete = false;
      // Capped so that a far Goto on a forever tween cannot overflow the loop count.
      loop = duration > 0 ? static_cast<int64_t>(std::min(std::floor(target / duration), 1e15)) : 0;
      pos = std::clamp(target - static_cast<double>(loop) * duration, 0.0, duration);
    }
    Render(inc);
  }

  // Back to the very start, undoing what this pass did (values back to their start, callbacks re-armed).
  void Rewind(int64_t inc) {
    const bool touched = reached || complete;
    reached = complete = atLoopEnd = false;
    loop = 0;
    pos = 0;
    if (touched) RewindContent(inc);
  }

  virtual void Capture() {}
  virtual void Render(int64_t inc) = 0;      // silently sets what (loop, pos) shows
  virtual void PlayLoopTo(int64_t inc) = 0;  // plays forward to (loop, pos), firing what it passes
  virtual void BeginLoop(int64_t /*inc*/) {}
  virtual void RewindContent(int64_t inc) = 0;
  virtual void ForEachChild(const std::function<void(TweenCore&)>& /*fn*/) {}
};

}  // namespace engine::detail::tweening
