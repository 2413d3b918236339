/*
 * Forwards a parameterless Play call to the referenced clip player, and logs a warning naming the
 * object when the reference is empty.
 */
#include "gameplay/AnimationCallsWrapper.h"

#include "engine/io/Log.h"

namespace Gameplay {

void AnimationCallsWrapper::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("animation", animation);
}

void AnimationCallsWrapper::Play() {
  if (engine::Animation* a = animation.get()) {
    a->Play();
    return;
  }
  engine::Log::WarningFormat("AnimationCallsWrapper {0} has no clip player", gameObject()->name());
}

}  // namespace Gameplay
