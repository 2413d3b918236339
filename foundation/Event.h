// The game's typed events: ordered listeners, each optionally owned by an engine object; a listener
// whose owner was destroyed is skipped and dropped, so subscribers that never unsubscribe are safe.
// `EventConcrete<A...>` is the side everyone sees (subscribe, unsubscribe); only the class named in
// `EventOf<Owner, A...>` can raise it:
//   Common::EventOf<Progress, int> OnLevelChanged;      // Progress raises, anyone listens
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
  // Everything `owner` subscribed, e.g. when a screen is rebuilt in place.
  size_t RemoveListeners(const engine::Object* owner) { return signal_.RemoveOwner(owner); }
  void RemoveAllListeners() { signal_.Clear(); }
  size_t ListenerCount() const { return signal_.Count(); }

 protected:
  EventConcrete() = default;

  void Invoke(A... args) { signal_.Invoke(args...); }

 private:
  engine::Signal<A...> signal_;
};

// An event that only `Owner` (its members and friends) may raise.
template <class Owner, class... A> class EventOf : public EventConcrete<A...> {
  friend Owner;
  using EventConcrete<A...>::Invoke;
};

// The listener sides of the common shapes (OnInitialized, OnHidden, OnLocalized, ...).
using Event = EventConcrete<>;
using EventBool = EventConcrete<bool>;
using EventInt = EventConcrete<int>;
using EventFloat = EventConcrete<float>;
using EventVector2 = EventConcrete<engine::Vector2>;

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
