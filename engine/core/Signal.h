// The listener list the game's typed events stand on: listeners run in the order added, each may carry
// an owner whose destruction silently drops it, removal is by token or by owner, and an invoke only
// reaches the listeners present when it began (one added meanwhile first runs on the next invoke).
// `Listeners` is the side that subscribes; `Signal` adds the raising side, which its owner keeps to
// itself and hands out only as `Listeners&`.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"

namespace engine {

using ListenerId = uint64_t;

namespace detail {
ListenerId NextListenerId();
}

template <class... A> class Listeners {
 public:
  using Fn = std::function<void(A...)>;

  ListenerId Add(Fn fn, const Object* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->id = detail::NextListenerId();
    e->fn = std::move(fn);
    if (owner) {
      e->owner = owner->handle();
      e->owned = true;
    }
    entries_.push_back(e);
    return e->id;
  }

  bool Remove(ListenerId id) {
    for (auto& e : entries_)
      if (e->id == id && !e->removed) {
        e->removed = true;
        Compact();
        return true;
      }
    return false;
  }

  // Drops every listener that `owner` added; returns how many.
  size_t RemoveOwner(const Object* owner) {
    if (!owner) return 0;
    size_t n = 0;
    for (auto& e : entries_)
      if (e->owned && !e->removed && e->owner == owner->handle()) {
        e->removed = true;
        ++n;
      }
    Compact();
    return n;
  }

  void Clear() {
    for (auto& e : entries_) e->removed = true;
    Compact();
  }

  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e->removed && (!e->owned || Object::IsAlive(e->owner));
    return n;
  }
  bool Empty() const { return Count() == 0; }

 protected:
  void Raise(A... args) {
    MainThread::Assert("Raising an event");
    const size_t n = entries_.size();
    // A listener may throw: the depth must come back, or the list would never be compacted again.
    struct Walk {
      Listeners* self;
      explicit Walk(Listeners* s) : self(s) { ++self->depth_; }
      ~Walk() {
        --self->depth_;
        self->Compact();
      }
    } walk(this);
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      std::shared_ptr<Entry> e = entries_[i];
      if (e->removed) continue;
      if (e->owned && !Object::IsAlive(e->owner)) {
        e->removed = true;  // its owner is gone: expected, not an error
        continue;
      }
      if (e->fn) e->fn(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Fn fn;
    ObjectHandle owner;
    bool owned = false;
    bool removed = false;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  int depth_ = 0;
};

// The full signal, for the class that raises it. Keep it private and return `Listeners<A...>&`.
template <class... A> class Signal : public Listeners<A...> {
 public:
  void Invoke(A... args) { this->Raise(args...); }
};

}  // namespace engine
