#include "engine/time/Routine.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Entry {
  uint64_t id = 0;
  ObjectHandle host;
  Routine::Handle h;
  uint64_t parent = 0;  // the routine waiting for this one, if any
  uint64_t child = 0;   // the routine this one waits for, if any
  bool running = false;
  bool stopped = false;
  bool asleep = false;  // waiting for a time, out of `order` until it comes
};

// A routine asleep until a time: (the time it waits for, its id), earliest first.
using Sleeper = std::pair<double, uint64_t>;
using Sleepers = std::priority_queue<Sleeper, std::vector<Sleeper>, std::greater<Sleeper>>;

struct RoutineState {
  std::unordered_map<uint64_t, Entry> entries;
  // The awake routines in start order, which is id order, for a stable resume order. A routine waiting
  // for seconds is asked once, then sleeps in `scaled` or `realtime` until its time comes and goes back
  // to its place: the frame no longer resumes it only to hear that its time has not come.
  std::vector<uint64_t> order;
  Sleepers scaled, realtime;
  bool orderHasGaps = false;      // some id in `order` lost its entry or fell asleep
  bool endOfFrameWaited = false;  // some routine began waiting for the end of a frame
  bool fixedWaited = false;       // ... or for a fixed step
  uint64_t nextId = 1;
};
RoutineState& S() {
  static RoutineState s;
  return s;
}

Entry* Find(uint64_t id) {
  auto it = S().entries.find(id);
  return it == S().entries.end() ? nullptr : &it->second;
}

void Erase(uint64_t id) {
  auto& s = S();
  auto it = s.entries.find(id);
  if (it == s.entries.end()) return;
  if (it->second.h) it->second.h.destroy();
  s.entries.erase(it);
  s.orderHasGaps = true;
}

// Runs the routine once; on its end, the routine waiting for it continues at once.
void ResumeOnce(uint64_t id, Entry* e) {
  if (!e || e->stopped) return;
  auto& p = e->h.promise();
  if (p.wait == Routine::WaitKind::Seconds || p.wait == Routine::WaitKind::Realtime) {
    p.endedKind = p.wait;
    p.endedTarget = p.target;
    p.endedFrame = Time::frameCount();
  }
  p.wait = Routine::WaitKind::None;
  e->running = true;
  e->h.resume();
  e = Find(id);
  if (!e) return;
  e->running = false;
  if (e->stopped) {
    Erase(id);
    return;
  }
  if (e->h.done()) {
    uint64_t parent = e->parent;
    Erase(id);
    if (Entry* p = Find(parent); p && !p->stopped && p->child == id) {
      p->child = 0;
      if (!p->running) ResumeOnce(parent, p);
    }
  }
}

uint64_t Create(ObjectHandle host, Routine::Handle h, uint64_t parent) {
  auto& s = S();
  uint64_t id = s.nextId++;
  h.promise().entryId = id;
  s.entries.emplace(id, Entry{id, host, h, parent, 0, false, false});
  s.order.push_back(id);
  return id;
}

bool Ready(const Routine::promise_type& p) {
  switch (p.wait) {
    case Routine::WaitKind::NextFrame:
      return Time::frameCount() > p.setFrame;
    case Routine::WaitKind::Seconds:
      return Time::frameCount() > p.setFrame && Time::time() >= p.target;
    case Routine::WaitKind::Realtime:
      return Time::frameCount() > p.setFrame && Time::realtimeSinceStartup() >= p.target;
    case Routine::WaitKind::Until:
      return Time::frameCount() > p.setFrame && p.condition && p.condition();
    case Routine::WaitKind::While:
      return Time::frameCount() > p.setFrame && !(p.condition && p.condition());
    case Routine::WaitKind::Poll:
      return p.condition && p.condition();
    default:
      return false;
  }
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine failed: ") + e.what());
  } catch (...) {
    Log::Error("A routine failed");
  }
}

double Routine::promise_type::TimedStart(WaitKind kind, double now) const {
  if (endedKind != kind || endedFrame != Time::frameCount()) return now;
  return endedTarget <= now ? endedTarget : now;
}

Routine::promise_type::Awaiter Routine::promise_type::Set(WaitKind k, double t, std::function<bool()> c) {
  endedKind = WaitKind::None;  // only the wait right after the one that ended takes its leftover
  if (k == WaitKind::EndOfFrame) S().endOfFrameWaited = true;
  if (k == WaitKind::Fixed) S().fixedWaited = true;
  wait = k;
  target = t;
  setFrame = Time::frameCount();
  condition = std::move(c);
  return Awaiter{false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  return Set(WaitKind::Seconds, TimedStart(WaitKind::Seconds, Time::time()) + w.seconds);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return Set(WaitKind::Realtime, TimedStart(WaitKind::Realtime, Time::realtimeSinceStartup()) + w.seconds);
}

bool Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
  Entry* self_entry = Find(self->entryId);
  Handle ch = std::exchange(child, {});
  if (!ch) return false;
  if (!self_entry) {
    ch.destroy();
    return false;
  }
  uint64_t parentId = self->entryId;
  uint64_t childId = Create(self_entry->host, ch, parentId);
  Find(parentId)->child = childId;
  self->wait = WaitKind::Child;
  // The child runs now; when it ends within this call the caller simply goes on.
  Entry* c = Find(childId);
  c->running = true;
  ch.resume();
  c = Find(childId);
  if (!c) return false;
  c->running = false;
  if (c->stopped || ch.done()) {
    Erase(childId);
    if (Entry* p = Find(parentId)) p->child = 0;
    self->wait = WaitKind::None;
    return false;
  }
  return true;
}

RoutineHandle Routines::Start(Behaviour* host, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!host || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
    Log::Error(Format("Coroutine couldn't be started because the game object '{0}' is inactive",
                      host && host->gameObject() ? host->gameObject()->name() : std::string("?")));
    h.destroy();
    return {};
  }
  uint64_t id = Create(host->handle(), h, 0);
  ResumeOnce(id, Find(id));
  return RoutineHandle{id};
}

void Routines::Stop(RoutineHandle rh) {
  Entry* e = Find(rh.id);
  if (!e || e->stopped) return;
  e->stopped = true;
  uint64_t child = e->child;
  uint64_t parent = e->parent;
  bool running = e->running;
  if (child) Stop(RoutineHandle{child});
  if (!running) Erase(rh.id);
  // A routine waiting for a stopped one goes on next frame.
  if (Entry* p = Find(parent); p && p->child == rh.id) {
    p->child = 0;
    p->h.promise().wait = Routine::WaitKind::NextFrame;
    p->h.promise().setFrame = Time::frameCount();
  }
}

void Routines::StopAll(const Behaviour* host) {
  if (!host) return;
  std::vector<uint64_t> ids;
  for (auto& [id, e] : S().entries)
    if (e.host == host->handle()) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (auto id : ids) {
    Entry* e = Find(id);
    if (!e) continue;
    e->stopped = true;
    e->parent = 0;
    if (!e->running) Erase(id);
  }
}

bool Routines::IsRunning(RoutineHandle h) {
  Entry* e = Find(h.id);
  return e && !e->stopped;
}

size_t Routines::Count() {
  size_t n = 0;
  for (auto& [_, e] : S().entries) n += !e.stopped;
  return n;
}

namespace {

// Puts the routines whose time has come back into the order, each at its start-order place.
void WakeSleepers() {
  auto& s = S();
  const size_t awake = s.order.size();
  auto wake = [&](Sleepers& sleepers, double now) {
    while (!sleepers.empty() && sleepers.top().first <= now) {
      const uint64_t id = sleepers.top().second;
      sleepers.pop();
      // A routine stopped while asleep left its record behind.
      if (Entry* e = Find(id); e && e->asleep) {
        e->asleep = false;
        s.order.push_back(id);
      }
    }
  };
  if (!s.scaled.empty()) wake(s.scaled, Time::time());
  if (!s.realtime.empty()) wake(s.realtime, Time::realtimeSinceStartup());
  if (s.order.size() == awake) return;
  std::sort(s.order.begin() + static_cast<std::ptrdiff_t>(awake), s.order.end());
  std::inplace_merge(s.order.begin(), s.order.begin() + static_cast<std::ptrdiff_t>(awake), s.order.end());
}

// A routine waiting for a time that has not come sleeps until it. One set this very frame may not
// go on before the next frame, whatever its time: it is asked again next frame instead.
bool FallAsleep(Entry& e) {
  const auto& p = e.h.promise();
  if (Time::frameCount() <= p.setFrame) return false;
  if (p.wait == Routine::WaitKind::Seconds)
    S().scaled.emplace(p.target, e.id);
  else if (p.wait == Routine::WaitKind::Realtime)
    S().realtime.emplace(p.target, e.id);
  else
    return false;
  e.asleep = true;
  return true;
}

}  // namespace

void Routines::Tick(Pass pass) {
  auto& s = S();
  switch (pass) {
    case Pass::Update:
      WakeSleepers();
      break;
    case Pass::EndOfFrame:
      if (!std::exchange(s.endOfFrameWaited, false)) return;
      break;
    case Pass::Fixed:
      if (!std::exchange(s.fixedWaited, false)) return;
      break;
  }
  // Routines started during this pass (appended) wait for the next one. The order is only appended to
  // while it is walked; gaps are closed afterwards.
  const size_t count = s.order.size();
  for (size_t i = 0; i < count; ++i) {
    const uint64_t id = s.order[i];
    Entry* e = Find(id);
    if (!e) continue;
    if (e->stopped || e->running || e->child) continue;
    if (!Object::IsAlive(e->host)) {
      Erase(id);
      continue;
    }
    auto& p = e->h.promise();
    bool go = false;
    switch (pass) {
      case Pass::Update:
        go = Ready(p);
        if (!go && FallAsleep(*e)) {
          s.order[i] = 0;
          s.orderHasGaps = true;
        }
        break;
      case Pass::EndOfFrame:
        go = p.wait == Routine::WaitKind::EndOfFrame;
        break;
      case Pass::Fixed:
        go = p.wait == Routine::WaitKind::Fixed && Time::frameCount() >= p.setFrame;
        break;
    }
    if (go) ResumeOnce(id, e);
  }
  if (std::exchange(s.orderHasGaps, false))
    std::erase_if(s.order, [](uint64_t id) {
      const Entry* e = id ? Find(id) : nullptr;
      return !e || e->asleep;
    });
}

void Routines::Reset() {
  auto& s = S();
  for (auto& [_, e] : s.entries)
    if (e.h) e.h.destroy();
  s.entries.clear();
  s.order.clear();
  s.scaled = {};
  s.realtime = {};
  s.orderHasGaps = false;
  s.endOfFrameWaited = false;
  s.fixedWaited = false;
}

}  // namespace engine
