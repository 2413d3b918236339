/*
 * Shows construction progress as a position on a clip's timeline. Awake finds the clip's state,
 * and OnStep either seeks straight to the step or sets a playback speed that reaches it in
 * stepDuration, with a delayed Seek to finish. Without a state the part has zero steps and the
 * clip is left alone.
 */
#include "gameplay/BuildableAnimation.h"

#include "engine/io/Log.h"

namespace Gameplay {

void BuildableAnimation::Fields(engine::FieldVisitor& v) {
  Buildable::Fields(v);
  v("stepDuration", stepDuration)("visible", visible);
}

void BuildableAnimation::Awake() {
  animation = GetComponent<engine::Animation>();
  engine::AnimationClip* clip = animation ? animation->clip() : nullptr;
  if (clip) animationState = (*animation)[clip->name()];
  if (!animationState)
    engine::Log::ErrorFormat("BuildableAnimation {0}: needs a clip player with a clip", gameObject()->name());
}

// The player may apply its own start in the first frame; the step is put back after it.
void BuildableAnimation::Start() { StartCoroutine(SeekAfterFirstFrame()); }

engine::Routine BuildableAnimation::SeekAfterFirstFrame() {
  co_await engine::NextFrame{};
  // Step() is read after the wait, so steps added during that frame count too.
  Seek(Step());
}

int BuildableAnimation::StepsCount() const {
  // The fraction is cut off: a clip of 7.9 s gives 7 steps.
  return animationState ? static_cast<int>(animationState->length()) : 0;
}

void BuildableAnimation::Seek(int step) {
  if (!animation || !animationState) return;
  if (!animationState->enabled()) animation->Play(animationState->name());
  animationState->SetTime(static_cast<float>(step));
  // Zero speed holds the pose, and Sample applies it at once instead of leaving it to the player's
  // next update.
  animationState->SetSpeed(0);
  animation->Sample();
}

void BuildableAnimation::OnStep(int step, bool animated) {
  if (!animation || !animationState) return;
  if (!animated || !CanAnimate() || stepDuration <= 0) {
    // Drops the settle still pending from an earlier animated step, since this seek already places
    // the clip.
    CancelInvoke(kFinalize);
    Seek(step);
    return;
  }
  const float time = animationState->time();
  // Animated steps only move forward; lowering goes through the seek above.
  if (time >= static_cast<float>(step)) return;
  if (!animationState->enabled()) animation->Play(animationState->name());
  animationState->SetTime(time);
  // From time 3 to step 5 with a stepDuration of 0.5 the speed is 4: two clip seconds in half a
  // second.
  animationState->SetSpeed((static_cast<float>(step) - time) / stepDuration);
  // A new step restarts the wait, so the clip settles once, after the last one.
  Invoke(kFinalize, stepDuration, [this] { Seek(Step()); });
}

const std::vector<engine::Ref<engine::Renderer>>& BuildableAnimation::Views() const {
  // The flag, not an empty list, marks the search as done, so a part without renderers is searched
  // only once.
  if (!viewsGathered_) {
    viewsGathered_ = true;
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) views.emplace_back(r);
  }
  return views;
}

void BuildableAnimation::SetVisible(bool on) {
  visible = on;
  for (const auto& r : Views())
    if (r) r->SetEnabled(on);
}

engine::Bounds BuildableAnimation::GetBounds() const {
  engine::Bounds box;
  bool any = false;
  for (const auto& r : Views()) {
    if (!r) continue;
    if (any) {
      box.Encapsulate(r->bounds());
    } else {
      // Starting from the first live renderer's box keeps the default box from stretching the
      // union.
      box = r->bounds();
      any = true;
    }
  }
  return box;
}

}  // namespace Gameplay
