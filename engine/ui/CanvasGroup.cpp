/*
 * Answers what the groups at and above an object allow, and tells the UI components of a subtree
 * when one of its groups changes. Queries walk the hierarchy afresh, so listeners that ask again
 * after a notification get the new state. The setters store the value before they notify, and stay
 * silent when nothing changed.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasGroup::SetAlpha(float a) {
  // The finite test comes first because clamp would let NaN through.
  const float kept = std::isfinite(a) ? std::clamp(a, 0.f, 1.f) : 1.f;
  // A fade that has settled sets the same alpha every frame: nothing below has anything new to hear.
  if (kept == alpha_ && std::signbit(kept) == std::signbit(alpha_)) return;
  alpha_ = kept;
  Changed();
}
void CanvasGroup::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  Changed();
}
void CanvasGroup::SetBlocksRaycasts(bool on) {
  if (blocksRaycasts_ == on) return;
  blocksRaycasts_ = on;
  Changed();
}
void CanvasGroup::SetIgnoreParentGroups(bool on) {
  if (ignoreParentGroups_ == on) return;
  ignoreParentGroups_ = on;
  Changed();
}

void CanvasGroup::Changed() {
  if (!gameObject()) return;
  // Weak references, since one listener's reaction may destroy another that is still waiting its
  // turn.
  std::vector<Ref<UIBehaviour>> listeners;
  for (auto* b : gameObject()->GetComponentsInChildren<UIBehaviour>()) listeners.push_back(b);
  for (auto& b : listeners)
    if (b && b.get() != this) UIBehaviour::NotifyCanvasGroupChanged(b.get());
}

// Calls f on each enabled group from `go` upward until one ignores its parents; false when f said so.
template <class F> bool CanvasGroup::Walk(const GameObject* go, F&& f) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!f(*g)) return false;
      // The flag ends the climb only after the whole object is done, so other groups on the same
      // object still count.
      stop = stop || g->ignoreParentGroups_;
    }
    if (stop) break;
  }
  return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  return Walk(go, [](const CanvasGroup& g) { return g.interactable_; });
}
bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
  return Walk(go, [](const CanvasGroup& g) { return g.blocksRaycasts_; });
}
float CanvasGroup::Alpha(const GameObject* go) {
  float a = 1;
  // The callback returns true even at alpha 0, as false would merely end the walk: groups of 0.5
  // and 0.5 give 0.25.
  Walk(go, [&](const CanvasGroup& g) {
    a *= g.alpha_;
    return true;
  });
  return a;
}

void CanvasGroup::Fields(FieldVisitor& v) {
  UIBehaviour::Fields(v);
  v("alpha", alpha_)("interactable", interactable_)("blocksRaycasts", blocksRaycasts_)("ignoreParentGroups",
                                                                                       ignoreParentGroups_);
  if (v.IsReading()) alpha_ = std::isfinite(alpha_) ? std::clamp(alpha_, 0.f, 1.f) : 1.f;
}

}  // namespace engine
