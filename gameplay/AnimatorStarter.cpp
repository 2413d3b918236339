/*
 * Holds an animator disabled until a delay coroutine ends; the waiting flag outlives a stopped
 * coroutine, which lets OnEnable restart the full delay.
 */
#include "gameplay/AnimatorStarter.h"

#include "engine/io/Log.h"
#include "gameplay/PropTime.h"

namespace Gameplay {

void AnimatorStarter::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("delay", delay)("animator", animator);
}

void AnimatorStarter::Start() {
  engine::Animator* a = animator.get();
  if (!a) {
    engine::Log::WarningFormat("AnimatorStarter {0} has no animator", gameObject()->name());
    return;
  }
  a->SetEnabled(false);
  waiting = true;
  Wait();
}

void AnimatorStarter::OnEnable() {
  // A deactivation stopped the wait; it starts over.
  if (waiting) Wait();
}

void AnimatorStarter::Wait() {
  // Stopping the earlier routine first keeps a single wait running. On an inactive object none
  // starts, but waiting stays true for OnEnable.
  StopCoroutine(routine);
  routine = {};
  if (isActiveAndEnabled()) routine = StartCoroutine(Waiting());
}

engine::Routine AnimatorStarter::Waiting() {
  co_await engine::WaitForSeconds{PropTime::Seconds(delay)};
  // Cleared so that later enables do not begin another wait.
  waiting = false;
  if (engine::Animator* a = animator.get()) a->SetEnabled(true);
}

}  // namespace Gameplay
