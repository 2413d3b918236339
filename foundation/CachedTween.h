// Keeps at most one running animation sequence for its owner (a widget): each Replace stops the sequence
// held before and starts the new tween in a fresh one, so animations of one widget never fight. The
// sequence's end, by completion or kill, makes the holder forget it; a holder destroyed first is simply
// not told.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/time/Tween.h"

namespace Common {

class CachedTween {
 public:
  CachedTween() : state_(std::make_shared<State>()) {}
  CachedTween(const CachedTween&) = delete;
  CachedTween& operator=(const CachedTween&) = delete;
  CachedTween(CachedTween&&) = default;
  CachedTween& operator=(CachedTween&&) = default;

  // Kills the held sequence if it still runs (completing it first when asked), then plays `tween` in a
  // new sequence that this holder keeps. Returns that sequence.
  engine::Sequence Replace(engine::Tween tween, bool completePrevious = false);
  // Drops the held sequence without stopping it.
  void Forget();

  // The held sequence; an inert handle when none is held.
  engine::Sequence cache() const { return state_ ? state_->cache : engine::Sequence(); }
  bool IsHeld() const { return state_ && state_->held; }

 private:
  // Shared with the held sequence's kill callback, which must not outlive a moved or destroyed holder.
  struct State {
    engine::Sequence cache;
    bool held = false;
    uint64_t generation = 0;  // which Replace made the held sequence
  };
  std::shared_ptr<State> state_;
};

}  // namespace Common
