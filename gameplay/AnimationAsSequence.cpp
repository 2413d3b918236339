/*
 * Takes over from the clip player's automatic start: Awake finds the player and turns that start
 * off, then Start runs a coroutine through the clips.
 */
#include "gameplay/AnimationAsSequence.h"

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "gameplay/PropTime.h"

namespace Gameplay {

void AnimationAsSequence::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("animation", animation);
}

void AnimationAsSequence::Awake() {
  if (!animation) animation = GetComponent<engine::Animation>();
  if (engine::Animation* a = animation.get()) a->SetPlayAutomatically(false);
}

void AnimationAsSequence::Start() {
  if (!animation) {
    engine::Log::WarningFormat("AnimationAsSequence {0} has no clip player", gameObject()->name());
    return;
  }
  StartCoroutine(Playing());
}

engine::Routine AnimationAsSequence::Playing() {
  // Names are copied first because the coroutine spans many frames; the player and state are
  // looked up again for each clip, so either may vanish meanwhile.
  std::vector<std::string> names;
  for (engine::AnimationState* s : animation->states()) names.push_back(s->name());
  for (const std::string& name : names) {
    engine::Animation* a = animation.get();
    if (!a) co_return;
    engine::AnimationState* state = (*a)[name];
    // A clip that is gone or will not play is skipped without waiting.
    if (!state || !a->Play(name)) continue;
    co_await engine::WaitForSeconds{PropTime::Seconds(state->length())};
  }
}

}  // namespace Gameplay
