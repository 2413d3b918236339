#include "engine/time/TweenManager.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>
#include <utility>

#include "engine/io/Log.h"

namespace engine::detail::tweening {

Manager& M() {
  static Manager m;
  return m;
}

TweenCore* Find(uint64_t id) {
  if (id == 0) return nullptr;
  auto it = M().live.find(id);
  return it == M().live.end() ? nullptr : it->second.get();
}

CorePtr FindShared(uint64_t id) {
  auto it = M().live.find(id);
  return it == M().live.end() ? nullptr : it->second;
}

uint64_t Register(CorePtr c) {
  auto& m = M();
  c->id = m.nextId++;
  m.live.emplace(c->id, c);
  m.roots.push_back(std::move(c));
  return m.roots.back()->id;
}

// The dropped tweens die after the list is consistent again: their callbacks' captures may call back in.
void Compact() {
  auto& roots = M().roots;
  const auto gone = [](const CorePtr& c) { return c->killed || c->parent; };
  if (std::none_of(roots.begin(), roots.end(), gone)) return;
  std::vector<CorePtr> kept, dropped;
  for (CorePtr& c : roots) (gone(c) ? dropped : kept).push_back(std::move(c));
  roots.swap(kept);
}

namespace {

std::string Describe(const TweenCore& c) {
  return c.stringId.empty() ? "A tween" : "Tween '" + c.stringId + "'";
}

void LogThrow(const TweenCore& c, const char* what) {
  Log::ErrorFormat("{0} was killed: its callback threw: {1}", Describe(c), what);
}

// OnKill and link predicates run outside a step's unwinding: a throw is logged and goes no further.
template <class F> void Quietly(TweenCore& c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogThrow(c, e.what());
  } catch (...) {
    LogThrow(c, "unknown exception");
  }
}

void MarkKilled(TweenCore& c, std::vector<TweenCore*>& order) {
  c.killed = true;
  M().live.erase(c.id);
  c.ForEachChild([&](TweenCore& child) {
    if (!child.killed) MarkKilled(child, order);
  });
  order.push_back(&c);
}

}  // namespace

void KillNow(TweenCore& c) {
  if (c.killed) return;
  CorePtr keep = FindShared(c.id);  // OnKill may drop every other reference
  std::vector<TweenCore*> order;
  MarkKilled(c, order);
  for (TweenCore* k : order)
    if (k->onKill) Quietly(*k, k->onKill);
  if (!M().updating) Compact();
}

bool LinkHolds(TweenCore& c) {
  if (!c.link) return true;
  bool alive = false;
  Quietly(c, [&] { alive = c.link(); });
  if (alive) return true;
  KillNow(c);
  if (c.parent && c.Root().killed) throw TweenKilled{};  // its OnKill ended the whole sequence
  return false;
}

namespace {

void Perform(TweenCore& root, const Request& r) {
  switch (r.op) {
    case Request::Op::None:
      return;
    case Request::Op::Update: {
      double delta = r.time;
      if (root.delayLeft > 0) {
        if (delta < root.delayLeft) {
          root.delayLeft -= delta;
          return;
        }
        delta -= root.delayLeft;
        root.delayLeft = 0;
      }
      root.locked = true;
      if (!root.reached) root.Reach();
      root.Advance(delta, 0);
      if (root.complete && root.autoKill) KillNow(root);
      return;
    }
    case Request::Op::Complete:
    case Request::Op::CompleteAndKill:
      if (!root.complete) {
        root.delayLeft = 0;
        root.locked = true;
        if (!root.reached) root.Reach();
        if (root.Forever()) root.loops = static_cast<int>(std::min<int64_t>(root.loop + 1, INT_MAX));
        root.Advance(kForever, 0);
      }
      if (r.op == Request::Op::CompleteAndKill || root.autoKill) KillNow(root);
      return;
    case Request::Op::Restart: {
      root.Rewind(0);
      std::function<void(TweenCore&)> clear = [&](TweenCore& c) {
        c.started = false;
        c.ForEachChild(clear);
      };
      clear(root);
      root.delayLeft = root.delay;
      root.paused = false;
      return;
    }
    case Request::Op::Goto: {
      root.delayLeft = 0;
      root.locked = true;
      double target = std::max(r.time, 0.0);
      if (!root.Forever()) target = std::min(target, root.Length());
      root.SeekTo(target, 0);
      root.paused = !r.play;
      return;
    }
  }
}

}  // namespace

// Every step or control of a root goes through here: a throw from user code is logged and kills the tween,
// and control asked for by the tween's own callbacks waits until the step in progress is done.
void Run(CorePtr keep, Request r) {
  TweenCore& root = *keep;
  if (root.killed) return;
  if (root.busy > 0) {
    root.deferred = r;
    return;
  }
  for (;;) {
    std::string failure;
    {
      struct Busy {
        TweenCore& c;
        explicit Busy(TweenCore& t) : c(t) { ++c.busy; }
        ~Busy() { --c.busy; }
      } busy(root);
      try {
        Perform(root, r);
      } catch (const TweenKilled&) {
      } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "exception";
      } catch (...) {
        failure = "unknown exception";
      }
    }
    if (!failure.empty()) {
      LogThrow(root, failure.c_str());
      KillNow(root);
      return;
    }
    if (root.killed || root.deferred.op == Request::Op::None) return;
    r = std::exchange(root.deferred, Request{});
  }
}

// The root of a handle's tween, for control calls; null (with a warning) for an item of a sequence.
CorePtr ControlTarget(uint64_t id, const char* what) {
  CorePtr c = FindShared(id);
  if (c && c->parent) {
    Log::WarningFormat("Tween.{0} ignored on a tween inside a sequence: control the sequence instead.", what);
    return nullptr;
  }
  return c;
}

void KillRoot(const CorePtr& c, bool complete) {
  if (complete) {
    Run(c, {Request::Op::CompleteAndKill});
  } else {
    KillNow(*c);
  }
}

int KillMatching(const std::function<bool(const TweenCore&)>& match, bool complete) {
  std::vector<CorePtr> hits;  // completing runs callbacks, which may change the list
  for (const CorePtr& c : M().roots)
    if (!c->killed && !c->parent && match(*c)) hits.push_back(c);
  int n = 0;
  for (const CorePtr& c : hits) {
    if (c->killed) continue;
    ++n;
    KillRoot(c, complete);
  }
  return n;
}

}  // namespace engine::detail::tweening
