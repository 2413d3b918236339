/*
 * Keeps named parameters and a current state, and tells the StateMachineBehaviours on the same
 * object when that state changes. SetTrigger only records a request; Update later turns it into a
 * call to Enter, whereas Play enters at once. Bools also switch linked objects on and off, at
 * Awake and again on each SetBool.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/render/StateMachineBehaviour.h"

namespace engine {

void Animator::SetBool(const std::string& name, bool v) {
  bools_[name] = v;
  for (BoolShow& show : boolShows_)
    if (show.parameter == name && show.target) show.target->SetActive(v == show.shownWhen);
}

void Animator::ShowBools() {
  // A bool that was never set reads as false, so an object with shownWhen false starts out active.
  for (BoolShow& show : boolShows_)
    if (show.target) show.target->SetActive(GetBool(show.parameter) == show.shownWhen);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}
float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}
void Animator::SetTrigger(const std::string& name) {
  triggers_[name] = true;
  lastTrigger_ = name;
}

void Animator::SetStates(std::vector<std::string> states, std::string defaultState) {
  states_ = std::move(states);
  defaultState_ = std::move(defaultState);
}

void Animator::Play(const std::string& state) {
  if (std::find(states_.begin(), states_.end(), state) == states_.end()) {
    Log::Warning("Animator on " + gameObject()->name() + " has no state " + state);
    return;
  }
  Enter(state);
}

// The behaviours are collected by handle first: a hook may destroy its object or add components.
void Animator::Enter(const std::string& state) {
  std::vector<Ref<StateMachineBehaviour>> hooks;
  for (StateMachineBehaviour* b : gameObject()->GetComponents<StateMachineBehaviour>()) hooks.emplace_back(b);
  Ref<Animator> self(this);
  // Copied before current_ is overwritten, since the exit hooks are matched against the old name.
  // Hooks already see the new state as current, and both handles are rechecked before each call
  // because an earlier hook may have destroyed either object.
  const std::string left = current_;
  current_ = state;
  if (!left.empty())
    for (auto& h : hooks)
      if (h && self && h->stateName() == left) h->OnStateExit(*this);
  for (auto& h : hooks)
    if (h && self && h->stateName() == state) h->OnStateEnter(*this);
}

void Animator::Update() {
  if (states_.empty()) return;
  if (current_.empty()) {
    const bool named = std::find(states_.begin(), states_.end(), defaultState_) != states_.end();
    Enter(named ? defaultState_ : states_.front());
  }
  // The last trigger set wins when several name states, as the latest request would.
  std::string next;
  // Every trigger naming a listed state is used up here, including those that lose. If A and B are
  // both set and B came last, B is entered and A is dropped; if the last trigger names no state,
  // the first listed match wins.
  for (const std::string& s : states_)
    if (triggers_.count(s)) {
      triggers_.erase(s);
      if (next.empty() || s == lastTrigger_) next = s;
    }
  // A trigger for the current state is consumed without leaving and re-entering it, unlike Play,
  // which runs both sets of hooks.
  if (!next.empty() && next != current_) Enter(next);
}

void Animator::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("speed", speed_)("bools", bools_)("ints", ints_)("floats", floats_)("states", states_)("defaultState",
                                                                                           defaultState_);
  v("boolShows", boolShows_);
}

}  // namespace engine
