#include "foundation/CachedTween.h"

namespace Common {

engine::Sequence CachedTween::Replace(engine::Tween tween, bool completePrevious) {
  if (!state_) state_ = std::make_shared<State>();
  engine::Sequence previous = state_->cache;
  // Forgotten before the kill: from inside a tween callback a kill waits for the step, and the new tween
  // must not be appended to a sequence that is about to end.
  Forget();
  if (previous.IsActive()) previous.Kill(completePrevious);

  const uint64_t generation = ++state_->generation;
  std::weak_ptr<State> weak = state_;
  engine::Sequence sequence = engine::Tweens::Sequence().OnKill([weak, generation] {
    auto state = weak.lock();
    if (state && state->held && state->generation == generation) {
      state->cache = engine::Sequence();
      state->held = false;
    }
  });
  state_->cache = sequence;
  state_->held = true;
  sequence.Append(tween);
  return sequence;
}

void CachedTween::Forget() {
  if (!state_) return;
  state_->cache = engine::Sequence();
  state_->held = false;
}

}  // namespace Common
