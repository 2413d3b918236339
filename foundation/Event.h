// The game's typed events: ordered listeners, each optionally owned by an engine object; a listener
// whose owner was destroyed is skipped and dropped, so subscribers that never unsubscribe are safe.
#pragma once
#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace Common {

using engine::ListenerId;

template <class... A> class EventConcrete {
 public:
  using Listener = std::function<void(A...)>;
  ListenerId AddListener(const engine::Object* owner, Listener fn) {
    return signal_.Add(std::move(fn), owner);
  }
  ListenerId AddListener(Listener fn) { return signal_.Add(std::move(fn)); }
  bool RemoveListener(ListenerId id) { return signal_.Remove(id); }
  void RemoveAllListeners() { signal_.Clear(); }
  void Invoke(A... args) { signal_.Invoke(args...); }
  size_t ListenerCount() const { return signal_.Count(); }

 private:
  engine::Signal<A...> signal_;
};

// The event without arguments (OnInitialized, OnHidden, OnLocalized, ...).
class Event : public EventConcrete<> {};

class EventBool : public EventConcrete<bool> {};
class EventInt : public EventConcrete<int> {};
class EventFloat : public EventConcrete<float> {};
class EventVector2 : public EventConcrete<engine::Vector2> {};

// Subscribe and draw the first state in one call: the listener is added (when the event exists) and
// then called at once with the initial values (when the listener exists).
struct ExtensionsEvent {
  template <class... A, class F, class... V> static void AddListener(EventConcrete<A...>* event,
                                                                     const engine::Object* owner,
                                                                     F&& listener, V&&... initial) {
    std::function<void(A...)> fn(std::forward<F>(listener));
    if (event) event->AddListener(owner, fn);
    if (fn) fn(std::forward<V>(initial)...);
  }
  template <class... A, class F, class... V> static void AddListener(EventConcrete<A...>& event,
                                                                     const engine::Object* owner,
                                                                     F&& listener, V&&... initial) {
    AddListener(&event, owner, std::forward<F>(listener), std::forward<V>(initial)...);
  }
};

}  // namespace Common
