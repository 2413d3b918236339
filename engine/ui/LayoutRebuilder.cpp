/*
 * Collects the roots of layouts that need work and rebuilds each tree. Marking climbs to the
 * outermost group of an unbroken chain and queues it in a shared static list, which RebuildPending
 * takes over and works through. A rebuild handles width fully and then height, gathering inputs
 * upwards and placing downwards. The size getters, which groups call for their children, merge
 * what the active layout elements report.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> list;
  // Registers the hook once, on first use, so queued roots don't outlive an engine reset.
  static const bool registered = [] {
    Engine::AddResetHook([] { Pending().clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

bool Active(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  // A component that isn't a Behaviour has no enabled state and counts as active.
  return !b || b->isActiveAndEnabled();
}

template <class I> std::vector<I*> Active(GameObject* go) {
  std::vector<I*> out;
  if (!go || !go->activeInHierarchy()) return out;
  for (auto& c : go->components())
    if (auto* i = dynamic_cast<I*>(c.get()); i && Active(c.get())) out.push_back(i);
  return out;
}

bool IsGroup(RectTransform* rt) { return rt && !Active<ILayoutGroup>(rt->gameObject()).empty(); }

// Sizes are gathered from the deepest objects up, then set from the top down.
void CollectInputs(RectTransform* rt, int axis) {
  // Children go first, because a group's totals are built from its children's finished values.
  for (Transform* child : rt->children())
    if (auto* c = dynamic_cast<RectTransform*>(child); c && c->gameObject()->activeInHierarchy())
      CollectInputs(c, axis);
  for (auto* e : Active<ILayoutElement>(rt->gameObject())) {
    if (axis == 0)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  }
}

void Control(RectTransform* rt, int axis) {
  Ref<RectTransform> keep(rt);
  auto controllers = Active<ILayoutController>(rt->gameObject());
  // The object's own size first (fitters), then its children (groups).
  std::stable_sort(controllers.begin(), controllers.end(), [](ILayoutController* a, ILayoutController* b) {
    return !dynamic_cast<ILayoutGroup*>(a) && dynamic_cast<ILayoutGroup*>(b);
  });
  for (auto* c : controllers) {
    // Checked around each call, since a component's layout code may destroy the object.
    if (!keep) return;
    if (axis == 0)
      c->SetLayoutHorizontal();
    else
      c->SetLayoutVertical();
  }
  if (!keep) return;
  // Iterates over a copy, so changes to the child list during the recursion can't upset the loop.
  std::vector<Ref<Transform>> kids(rt->children().begin(), rt->children().end());
  for (auto& k : kids)
    if (auto* c = dynamic_cast<RectTransform*>(k.get()); c && c->gameObject()->activeInHierarchy())
      Control(c, axis);
}

// The highest priority wins, and equal priorities take the larger value. Negative values are
// skipped before priorities are compared: 40 at priority 0 loses to 25 at priority 1, but wins if
// priority 1 reports -1.
template <class F> float Value(RectTransform* rect, F&& get, float none) {
  if (!rect) return none;
  float value = none;
  int best = -1 << 30;
  for (auto* e : Active<ILayoutElement>(rect->gameObject())) {
    int p = e->layoutPriority();
    float v = get(e);
    if (v < 0) continue;
    if (p > best) {
      best = p;
      value = v;
    } else if (p == best) {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  // The topmost group in an unbroken chain of groups above (or at) the rect is the root of its layout.
  RectTransform* root = rect;
  for (auto* p = dynamic_cast<RectTransform*>(rect->parent()); p && IsGroup(p);
       p = dynamic_cast<RectTransform*>(p->parent()))
    root = p;
  auto& list = Pending();
  // Each root is queued once, however many of its descendants are marked.
  for (auto& r : list)
    if (r.get() == root) return;
  list.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->gameObject()->activeInHierarchy()) return;
  Ref<RectTransform> keep(root);
  for (int axis = 0; axis < 2 && keep; ++axis) {
    CollectInputs(keep.get(), axis);
    if (keep) Control(keep.get(), axis);
  }
}

void LayoutRebuilder::RebuildPending() {
  // What a rebuild marks again waits for the next pass, so a layout that keeps changing cannot loop.
  std::vector<Ref<RectTransform>> batch;
  batch.swap(Pending());
  for (auto& r : batch)
    if (r) ForceRebuildLayoutImmediate(r.get());
}

float LayoutRebuilder::GetMinSize(RectTransform* rect, int axis) {
  return Value(
      rect, [axis](ILayoutElement* e) { return axis == 0 ? e->minWidth() : e->minHeight(); }, 0);
}
float LayoutRebuilder::GetPreferredSize(RectTransform* rect, int axis) {
  float pref = Value(
      rect, [axis](ILayoutElement* e) { return axis == 0 ? e->preferredWidth() : e->preferredHeight(); }, 0);
  // A minimum of 80 with a preferred size of 50 gives 80, so growing from minimum to preferred
  // never shrinks a child.
  return std::max(pref, GetMinSize(rect, axis));
}
float LayoutRebuilder::GetFlexibleSize(RectTransform* rect, int axis) {
  return Value(
      rect, [axis](ILayoutElement* e) { return axis == 0 ? e->flexibleWidth() : e->flexibleHeight(); }, 0);
}

}  // namespace engine
