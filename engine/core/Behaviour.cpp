/*
 * Runs keyed delayed calls, passes routines on to Routines and clones object trees. All behaviours
 * share one list of calls: Invoke appends, CancelInvoke only marks, and RunDueDelayedCalls runs
 * what is due and then sweeps out marked entries. Marking instead of erasing lets an action cancel
 * calls while the list is being walked.
 */
#include "engine/core/Behaviour.h"

#include <list>

#include "engine/core/ObjectTree.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace detail {
struct DelayedCall {
  ObjectHandle owner;
  std::string key;
  double due;
  bool unscaled;
  std::function<void()> action;
  bool cancelled = false;
};
// A list, because the iterators gathered in `due` must stay valid when an action appends a new
// call.
std::list<DelayedCall>& DelayedCalls() {
  static std::list<DelayedCall> calls;
  return calls;
}
void RunDueDelayedCalls() {
  auto& calls = DelayedCalls();
  // Calls scheduled while running wait for the next frame.
  std::vector<std::list<DelayedCall>::iterator> due;
  for (auto it = calls.begin(); it != calls.end(); ++it) {
    double now = it->unscaled ? Time::unscaledTime() : Time::time();
    if (!it->cancelled && now >= it->due) due.push_back(it);
  }
  for (auto it : due) {
    // An action that ran earlier in this loop may have cancelled this one.
    if (it->cancelled) continue;
    // Marked before it runs, so the action can Invoke its own key again and IsInvoking reports
    // only the new call.
    it->cancelled = true;
    if (!Object::IsAlive(it->owner)) continue;
    auto action = std::move(it->action);
    // A throwing action is logged, and the other due calls still run.
    try {
      action();
    } catch (const std::exception& e) {
      Log::Error(Format("Delayed call '{0}' failed: {1}", it->key, e.what()));
    } catch (...) {
      Log::Error(Format("Delayed call '{0}' failed: an exception that is not a std::exception", it->key));
    }
  }
  calls.remove_if([](const DelayedCall& c) { return c.cancelled || !Object::IsAlive(c.owner); });
}
void ResetDelayedCalls() { DelayedCalls().clear(); }
}  // namespace detail

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineHandle h) { Routines::Stop(h); }
void Behaviour::StopAllCoroutines() { Routines::StopAll(this); }

void Behaviour::Invoke(const std::string& key, double delay, std::function<void()> action, bool unscaled) {
  CancelInvoke(key);
  // The due time must come from the clock it is later compared with: 2 seconds asked for at 10 is
  // due at 12 on that clock.
  double now = unscaled ? Time::unscaledTime() : Time::time();
  detail::DelayedCalls().push_back({handle(), key, now + delay, unscaled, std::move(action)});
}

void Behaviour::CancelInvoke(const std::string& key) {
  for (auto& c : detail::DelayedCalls())
    if (c.owner == handle() && c.key == key) c.cancelled = true;
}

void Behaviour::CancelInvoke() {
  for (auto& c : detail::DelayedCalls())
    if (c.owner == handle()) c.cancelled = true;
}

bool Behaviour::IsInvoking(const std::string& key) const {
  for (auto& c : detail::DelayedCalls())
    if (c.owner == handle() && c.key == key && !c.cancelled) return true;
  return false;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log::Error("The object to instantiate is null");
    return nullptr;
  }
  JsonDocument doc;
  // The clone is made by writing the original out as JSON and reading it back, so it holds what
  // that form carries.
  JsonValue tree = ObjectTree::Write(original, doc.GetAllocator());
  // A clone belongs to its parent's scene, or to the active one without a parent.
  int scene = parent ? parent->gameObject()->scene().handle() : WorldAccess::ActiveScene();
  ObjectTree::Reader reader(scene);
  GameObject* clone = reader.Read(tree, parent);
  reader.Finish();
  if (!clone) return nullptr;
  clone->SetName(original->name() + "(Clone)");
  // Activated only once the tree is read and named, and not at all under an inactive parent.
  if (clone->activeInHierarchy()) WorldAccess::Activate(clone);
  return clone;
}

}  // namespace engine
