// Value animation for the game's screens: tweens drive a value from where it is to an end over time,
// sequences place tweens and callbacks on one timeline, and the frame loop steps everything once per
// frame (LateUpdate) with Tweens::Update. Main thread only.
//
// Time is consumed and the leftover handed on: a step that crosses the end of one item of a sequence
// gives the rest to what follows in the same Update, a step that crosses several loops fires OnStepComplete
// once per loop, and a sequence callback fires once each time playback passes it, however long the step.
// Nothing happens before the first Update: a tween reads its start values from its getter when it starts
// playing, after its delay (inside a sequence: when the sequence reaches it, so it starts from what the
// items before it left).
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/time/Ease.h"

namespace engine {

// What happens at the end of a loop: start over, play the loop backwards (every other loop), or start over
// from where the previous loop ended (each loop adds end - start once more).
enum class LoopType { Restart, Yoyo, Incremental };

class Tween;
class Sequence;
class Tweens;

namespace detail {

template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, int> ||
    std::same_as<T, Vector2> || std::same_as<T, Vector3> || std::same_as<T, Color>;

template <class Getter> using GetterValue = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

// Creates a value tween and returns its id; defined for the Tweenable types only.
template <class T> uint64_t MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T value,
                                           float duration, bool from);

// The operations every tween handle has. A handle is an id: cheap to copy, and inert once its tween is
// killed or completed and dropped (calls do nothing, queries answer false or 0). Self is the handle type,
// so chained settings keep a Sequence a Sequence.
template <class Self> class TweenApi {
 public:
  // --- Settings; each returns the handle for chaining.
  // Unset means the default: OutQuad for a value tween, Linear for a sequence.
  Self SetEase(Ease ease) const;
  Self SetEase(EaseFunction ease) const;  // an empty function means Unset
  // Seconds before the tween starts, once per play (Restart waits again). Fixed once inside a sequence.
  Self SetDelay(float seconds) const;
  // loops < 0 plays forever; 0 counts as 1. Fixed once inside a sequence (a nested tween may not loop
  // forever: it then plays once).
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  Self SetId(std::string id) const;
  Self SetUpdate(bool unscaled) const;  // true: step with the unscaled delta
  // Default true: the tween is killed when it completes. Off, it stays complete for Restart or Goto.
  Self SetAutoKill(bool autoKill) const;
  // Asked at every update; false kills the tween quietly (OnKill runs, OnComplete does not), so a tween
  // whose target is gone ends without touching it.
  Self SetLink(std::function<bool()> isAlive) const;

  // --- Callbacks; one each, a later call replaces the earlier.
  // OnStart: when it starts playing, just before its start values are read (so it may prepare the target).
  Self OnStart(std::function<void()> fn) const;
  Self OnUpdate(std::function<void()> fn) const;        // after each time it set its values while playing
  Self OnStepComplete(std::function<void()> fn) const;  // at the end of every loop
  Self OnComplete(std::function<void()> fn) const;      // at the end of the last loop
  Self OnKill(std::function<void()> fn) const;  // when it ends for any reason; a sequence's items first

  // --- Control. A tween inside a sequence is controlled through its sequence: these calls are ignored on it
  // with a warning. Called from the tween's own callbacks, Kill(false) acts at once (nothing more of the
  // tween runs) and the others act when the step in progress is done.
  Self Play() const;
  Self Pause() const;
  // Back to the start values and the delay; OnStart fires again. Start values are not read again.
  void Restart() const;
  // Plays the rest in no time: final values, remaining callbacks in order (every remaining loop; a tween
  // that loops forever finishes its current loop), OnComplete, then the kill when it auto-kills.
  void Complete() const;
  // complete = true: Complete() first, then the kill in any case. OnKill runs either way.
  void Kill(bool complete = false) const;
  // Jumps to t seconds into the tween (delay skipped, loops included) without firing callbacks; pauses
  // unless andPlay. Landing on the end makes it complete, and an auto-killing tween is then killed at the
  // next Update.
  void Goto(float t, bool andPlay = false) const;

  // --- Queries.
  bool IsActive() const;
  bool IsPlaying() const;  // active, not paused, not complete (inside a sequence: its sequence's answer)
  bool IsComplete() const;
  float Elapsed(bool includeLoops = true) const;            // seconds played, the delay not counted
  float Duration(bool includeLoops = true) const;           // infinity when it loops forever
  float ElapsedPercentage(bool includeLoops = true) const;  // a forever tween answers for its current loop
  int CompletedLoops() const;

 protected:
  TweenApi() = default;
  explicit TweenApi(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;

 private:
  Self Me() const { return static_cast<const Self&>(*this); }
};

}  // namespace detail

// A handle to one tween (a value tween, a delayed call, or any sequence seen as a tween).
class Tween : public detail::TweenApi<Tween> {
 public:
  Tween() = default;  // inert

 private:
  explicit Tween(uint64_t id) : TweenApi(id) {}
  friend class Sequence;
  friend class Tweens;
};

// A handle to a sequence: a tween whose timeline holds tweens and callbacks. Items are placed when added
// and a sequence is built before it starts: once it has started, or has been added to another sequence,
// adding is ignored with a warning. A tween added to a sequence belongs to it (it is no longer updated on
// its own) and must not have started yet. Duration = the latest end of its items and intervals.
// Playing a Yoyo loop backwards sets the values back but fires no callbacks of the items.
class Sequence : public detail::TweenApi<Sequence> {
 public:
  Sequence() = default;  // inert

  Sequence Append(Tween tween) const;  // at the end
  Sequence Join(Tween tween) const;    // together with the item placed last
  Sequence Insert(float atTime, Tween tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;  // moves every item later
  Sequence AppendCallback(std::function<void()> fn) const;
  Sequence InsertCallback(float atTime, std::function<void()> fn) const;

  operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween wherever one is expected

 private:
  explicit Sequence(uint64_t id) : TweenApi(id) {}
  friend class Tweens;
};

// Creating tweens, acting on them by id, and stepping them. Ids and counts concern tweens updated on their
// own, not those inside sequences.
class Tweens {
 public:
  // Tweens what getter reads towards end; the value type (float, double, int rounded half to even, Vector2,
  // Vector3, Color) is what the getter returns. Lerps unclamped, so Back and Elastic overshoot.
  template <class Getter, class Setter>
  requires detail::Tweenable<detail::GetterValue<Getter>> &&
      std::invocable<Setter&, detail::GetterValue<Getter>>
  static Tween To(Getter getter, Setter setter, detail::GetterValue<Getter> end, float duration) {
    using T = detail::GetterValue<Getter>;
    return Tween(detail::MakeValueTween<T>(std::function<T()>(std::move(getter)),
                                           std::function<void(T)>(std::move(setter)), end, duration, false));
  }
  // Tweens from `from` to what getter reads when the tween starts.
  template <class Getter, class Setter>
  requires detail::Tweenable<detail::GetterValue<Getter>> &&
      std::invocable<Setter&, detail::GetterValue<Getter>>
  static Tween From(Getter getter, Setter setter, detail::GetterValue<Getter> from, float duration) {
    using T = detail::GetterValue<Getter>;
    return Tween(detail::MakeValueTween<T>(std::function<T()>(std::move(getter)),
                                           std::function<void(T)>(std::move(setter)), from, duration, true));
  }
  static engine::Sequence Sequence();
  // Calls fn once, delay seconds from the first Update on.
  static Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

  // Each returns how many tweens it killed. An empty id matches nothing.
  static int Kill(const std::string& id, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const std::string& id);  // some active tween has this id
  static int ActiveCount();

  // Once per frame. A tween created meanwhile first advances on the next Update; a callback that throws is
  // logged and kills its tween.
  static void Update(float scaledDelta, float unscaledDelta);
  // Drops every tween without running any callback (fresh test worlds).
  static void Reset();
};

}  // namespace engine
