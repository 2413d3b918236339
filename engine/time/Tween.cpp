#include "engine/time/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/Log.h"

namespace engine {
namespace detail {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Thrown after user code returns when the tween being stepped was killed meanwhile (by that code or by
// Tweens::Reset): it unwinds the step to its entry point, so nothing more of the tween runs. It never
// crosses user code.
struct TweenKilled {};

class TweenCore;
using CorePtr = std::shared_ptr<TweenCore>;

// A request to step or control a tween, kept for later when the tween is busy running its own callback.
struct Request {
  enum class Op { None, Update, Complete, CompleteAndKill, Restart, Goto } op = Op::None;
  double time = 0;
  bool play = false;
};

// The shared machinery of value tweens and sequences. State is (loop, pos) plus flags; the subclasses say
// how a position turns into values. Times are doubles so that long sums of float steps stay exact enough.
// `inc`, passed down from the enclosing sequences, is how many of their Incremental loops shift an item's
// values by (end - start).
class TweenCore {
 public:
  explicit TweenCore(bool sequence) : isSequence(sequence) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  const bool isSequence;
  uint64_t id = 0;
  TweenCore* parent = nullptr;  // the owning sequence, which outlives its items

  double delay = 0;
  double duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  EaseFunction customEase;
  std::string stringId;
  bool unscaled = false;
  bool autoKill = true;
  std::function<bool()> link;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  bool killed = false;
  bool paused = false;
  bool locked = false;    // it has begun (or been sought), so a sequence's items are fixed
  bool started = false;   // OnStart fired in this play-through
  bool captured = false;  // start values read
  bool reached = false;   // entered in the current pass over it
  bool complete = false;
  bool atLoopEnd = false;  // the end of `loop` was played and announced; the next loop has not begun
  int64_t loop = 0;
  double pos = 0;  // within the current loop, [0, duration]
  double delayLeft = 0;
  int busy = 0;      // a root being stepped
  Request deferred;  // control asked for by its own callbacks while busy

  // Loop count in force; -1 forever. Forever needs a length, or a step would never get through it.
  int64_t Loops() const {
    if (loops >= 0) return std::max(loops, 1);
    return duration > 0 ? -1 : 1;
  }
  bool Forever() const { return Loops() < 0; }
  double Length() const { return Forever() ? kForever : duration * static_cast<double>(Loops()); }
  double Total() const { return complete ? Length() : static_cast<double>(loop) * duration + pos; }
  int64_t OwnIncrement() const { return loopType == LoopType::Incremental ? loop : 0; }
  bool Backward() const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
  TweenCore& Root() {
    TweenCore* c = this;
    while (c->parent) c = c->parent;
    return *c;
  }
  float Eased(float u, Ease fallback) const {
    return customEase ? customEase(u) : Evaluate(ease == Ease::Unset ? fallback : ease, u);
  }

  // Runs user code on behalf of this tween; see TweenKilled.
  template <class F> void Call(F&& f) {
    f();
    if (Root().killed) throw TweenKilled{};
  }
  void Fire(const std::function<void()>& fn) {
    if (fn) Call(fn);
  }

  // Entering the tween: OnStart once per play-through, start values once.
  void Reach() {
    reached = true;
    if (!started) {
      started = true;
      Fire(onStart);
    }
    if (!captured) {
      captured = true;
      Capture();
    }
  }

  // Plays delta seconds forward from the current state, loop by loop.
  void Advance(double delta, int64_t inc) {
    const int64_t loopCount = Loops();
    for (;;) {
      if (atLoopEnd) {
        atLoopEnd = false;
        if (loopCount >= 0 && loop + 1 >= loopCount) {  // the loop count was lowered meanwhile
          complete = true;
          Fire(onComplete);
          return;
        }
        ++loop;
        pos = 0;
        BeginLoop(inc);
      }
      const double room = duration - pos;
      if (delta < room) {
        pos += delta;
        PlayLoopTo(inc);
        Fire(onUpdate);
        return;
      }
      delta -= room;
      pos = duration;
      PlayLoopTo(inc);
      const bool last = loopCount >= 0 && loop + 1 >= loopCount;
      // State first: the callbacks may end the step here.
      if (last) {
        complete = true;
      } else {
        atLoopEnd = true;
      }
      Fire(onUpdate);
      Fire(onStepComplete);
      if (last) {
        Fire(onComplete);
        return;
      }
      if (delta <= 0) return;  // landed on the boundary: the next loop begins with the next step
    }
  }

  // Inside a sequence, playing forward to `target` seconds into this item.
  void PlayTo(double target, int64_t inc) {
    if (complete) return;
    if (!reached) Reach();
    const double delta = target >= Length() ? kForever : target - Total();
    Advance(std::max(delta, 0.0), inc);
  }

  // Sets the state at `target` seconds without firing callbacks (Goto, and playing a Yoyo loop backwards).
  void SeekTo(double target, int64_t inc) {
    if (target <= 0) {
      Rewind(inc);
      return;
    }
    const double length = Length();
    if (complete && target >= length) return;
    if (!captured) {
      captured = true;
      Capture();
    }
    reached = true;
    atLoopEnd = false;
    if (target >= length) {
      complete = true;
      loop = Loops() - 1;
      pos = duration;
    } else {
      complete = false;
      // Capped so that a far Goto on a forever tween cannot overflow the loop count.
      loop = duration > 0 ? static_cast<int64_t>(std::min(std::floor(target / duration), 1e15)) : 0;
      pos = std::clamp(target - static_cast<double>(loop) * duration, 0.0, duration);
    }
    Render(inc);
  }

  // Back to the very start, undoing what this pass did (values back to their start, callbacks re-armed).
  void Rewind(int64_t inc) {
    const bool touched = reached || complete;
    reached = complete = atLoopEnd = false;
    loop = 0;
    pos = 0;
    if (touched) RewindContent(inc);
  }

  virtual void Capture() {}
  virtual void Render(int64_t inc) = 0;      // silently sets what (loop, pos) shows
  virtual void PlayLoopTo(int64_t inc) = 0;  // plays forward to (loop, pos), firing what it passes
  virtual void BeginLoop(int64_t /*inc*/) {}
  virtual void RewindContent(int64_t inc) = 0;
  virtual void ForEachChild(const std::function<void(TweenCore&)>& /*fn*/) {}
};

// ---------------------------------------------------------------------------------------------------------
// Value tweens.

// Lerp, and the shift one Incremental loop adds, per value type.
template <class T> struct Values {
  static T Lerp(const T& a, const T& b, float t) { return T::LerpUnclamped(a, b, t); }
  static T Shift(const T& v, const T& a, const T& b, int64_t k) {
    return v + (b - a) * static_cast<float>(k);
  }
};
template <> struct Values<float> {
  static float Lerp(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
  static float Shift(float v, float a, float b, int64_t k) { return v + (b - a) * static_cast<float>(k); }
};
template <> struct Values<double> {
  static double Lerp(double a, double b, float t) { return a + (b - a) * t; }
  static double Shift(double v, double a, double b, int64_t k) {
    return v + (b - a) * static_cast<double>(k);
  }
};
template <> struct Values<int> {
  static int Clamp(double v) {
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  }
  static int Lerp(int a, int b, float t) {
    return Clamp(std::nearbyint(a + (static_cast<double>(b) - a) * t));  // half to even, as RoundToInt
  }
  static int Shift(int v, int a, int b, int64_t k) {
    return Clamp(v + (static_cast<double>(b) - a) * static_cast<double>(k));
  }
};

// A tween of one value through a getter and a setter.
template <class T> class ValueCore final : public TweenCore {
 public:
  ValueCore() : TweenCore(false) {}
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{}, end{};
  bool from = false;  // `start` was given and `end` is read

  void Capture() override {
    T now{};
    Call([&] { now = getter(); });
    (from ? end : start) = now;
  }
  void Render(int64_t inc) override { Set(inc); }
  void PlayLoopTo(int64_t inc) override { Set(inc); }
  void RewindContent(int64_t inc) override {
    if (captured) Set(inc);
  }

 private:
  void Set(int64_t inc) {
    double u = duration > 0 ? pos / duration : 1;
    if (Backward()) u = 1 - u;
    const float e = Eased(static_cast<float>(u), Ease::OutQuad);
    // The ends exactly, not as a lerp's rounding of them.
    T v = e == 0 ? start : e == 1 ? end : Values<T>::Lerp(start, end, e);
    const int64_t k = inc + OwnIncrement();
    if (k != 0) v = Values<T>::Shift(v, start, end, k);
    Call([&] { setter(v); });
  }
};

// ---------------------------------------------------------------------------------------------------------
// Sequences.

bool LinkHolds(TweenCore& c);

// A timeline of items: tweens it owns and callbacks, each at a fixed start.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() : TweenCore(true) {}

  struct Item {
    double slot = 0;   // where it was placed (Join refers to it)
    double start = 0;  // slot + the tween's delay
    CorePtr tween;     // null: a callback
    std::function<void()> callback;
    bool fired = false;
    double Length() const { return tween ? tween->Length() : 0; }
  };
  std::vector<Item> items;  // by start, then by when added
  double content = 0;       // how far the items have been played in the current loop
  double lastSlot = 0;

  void Place(Item item) {
    const double end = item.start + item.Length();
    lastSlot = item.slot;
    auto at = std::upper_bound(items.begin(), items.end(), item.start,
                               [](double s, const Item& it) { return s < it.start; });
    items.insert(at, std::move(item));
    duration = std::max(duration, end);
  }

  void Render(int64_t inc) override { Seek(ContentAt(), inc + OwnIncrement()); }
  void PlayLoopTo(int64_t inc) override {
    const double w = ContentAt();
    if (!Backward() && w >= content) {
      PlayForward(w, inc + OwnIncrement());
    } else {
      Seek(w, inc + OwnIncrement());
    }
  }
  void BeginLoop(int64_t inc) override {
    if (loopType != LoopType::Yoyo) RewindContent(inc);
  }
  void RewindContent(int64_t inc) override {
    const int64_t ci = inc + OwnIncrement();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {  // last first, so the first item's start wins
      if (!it->tween) {
        it->fired = false;
      } else if (!it->tween->killed) {
        it->tween->Rewind(ci);
      }
    }
    content = 0;
  }
  void ForEachChild(const std::function<void(TweenCore&)>& fn) override {
    for (Item& it : items)
      if (it.tween) fn(*it.tween);
  }

 private:
  // The sequence's ease bends its own clock; it cannot run the items outside their timeline.
  double ContentAt() const {
    const bool back = Backward();
    if (!customEase && (ease == Ease::Unset || ease == Ease::Linear)) return back ? duration - pos : pos;
    double u = duration > 0 ? pos / duration : 1;
    if (back) u = 1 - u;
    return std::clamp(static_cast<double>(Eased(static_cast<float>(u), Ease::Linear)) * duration, 0.0,
                      duration);
  }

  // Plays the items from `content` to `to` in slices cut at every item's start and end, so that events
  // come in time order and each item starts from what the items before it left.
  void PlayForward(double to, int64_t ci) {
    double cur = content;
    for (;;) {
      double next = to;
      for (const Item& it : items) {
        if (it.start > cur && it.start < next) next = it.start;
        const double end = it.start + it.Length();
        if (end > cur && end < next) next = end;
      }
      for (Item& it : items) {  // fixed once the sequence has begun, so safe to walk during callbacks
        if (it.start > next) break;
        if (!it.tween) {
          if (!it.fired) {
            it.fired = true;
            Fire(it.callback);
          }
          continue;
        }
        TweenCore& c = *it.tween;
        if (c.killed || c.complete || !LinkHolds(c)) continue;
        c.PlayTo(next - it.start, ci);
      }
      content = next;
      if (next >= to) return;
      cur = next;
    }
  }

  // Silently sets the items for content time w: later items back to their start (last first), earlier
  // ones to where w puts them; callbacks before w count as fired.
  void Seek(double w, int64_t ci) {
    for (auto it = items.rbegin(); it != items.rend() && it->start >= w; ++it) {
      if (!it->tween) {
        it->fired = false;
      } else if (!it->tween->killed) {
        it->tween->Rewind(ci);
      }
    }
    for (Item& it : items) {
      if (it.start >= w) break;
      if (!it.tween) {
        it.fired = true;
        continue;
      }
      TweenCore& c = *it.tween;
      if (c.killed || !LinkHolds(c)) continue;
      c.SeekTo(std::min(w - it.start, c.Length()), ci);
    }
    content = w;
  }
};

// ---------------------------------------------------------------------------------------------------------
// The manager.

// Every tween lives here; handles only hold ids.
struct Manager {
  std::unordered_map<uint64_t, CorePtr> live;  // every active tween, nested ones included
  std::vector<CorePtr> roots;                  // tweens updated on their own, in creation order
  uint64_t nextId = 1;                         // never reused, so a stale handle never finds a newer tween
  uint64_t resets = 0;
  bool updating = false;
};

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

// ---------------------------------------------------------------------------------------------------------
// Building sequences.

SequenceCore* EditableSequence(uint64_t id, const char* what) {
  TweenCore* c = Find(id);
  if (!c || !c->isSequence) return nullptr;
  if (c->locked || c->parent) {
    Log::WarningFormat(
        "Sequence.{0} ignored: a sequence is built before it starts playing and before it is added to "
        "another sequence.",
        what);
    return nullptr;
  }
  return static_cast<SequenceCore*>(c);
}

void Adopt(SequenceCore& seq, uint64_t childId, double slot, const char* what) {
  CorePtr child = FindShared(childId);
  if (!child || child.get() == &seq || child->parent || child->locked) {
    Log::WarningFormat(
        "Sequence.{0} ignored: the tween must be active, not yet started, not in a sequence, and not the "
        "sequence itself.",
        what);
    return;
  }
  if (child->loops < 0) {
    Log::Warning("A tween that loops forever cannot be inside a sequence: it plays once.");
    child->loops = 1;
  }
  child->parent = &seq;
  SequenceCore::Item item;
  item.slot = slot;
  item.start = slot + child->delay;
  item.tween = std::move(child);
  seq.Place(std::move(item));
  if (!M().updating) Compact();
}

void AddCallback(SequenceCore& seq, double at, std::function<void()> fn) {
  SequenceCore::Item item;
  item.slot = item.start = std::max(at, 0.0);
  item.callback = std::move(fn);
  seq.Place(std::move(item));
}

double Sanitized(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation.

template <class T> uint64_t MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T value,
                                           float duration, bool from) {
  if (!getter || !setter) {
    Log::Error("Tweens.To/From needs both a getter and a setter; no tween was made.");
    return 0;
  }
  auto c = std::make_shared<ValueCore<T>>();
  c->getter = std::move(getter);
  c->setter = std::move(setter);
  (from ? c->start : c->end) = value;
  c->from = from;
  c->duration = Sanitized(duration);
  return Register(std::move(c));
}

template uint64_t MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float,
                                        bool);
template uint64_t MakeValueTween<double>(std::function<double()>, std::function<void(double)>, double, float,
                                         bool);
template uint64_t MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float, bool);
template uint64_t MakeValueTween<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2,
                                          float, bool);
template uint64_t MakeValueTween<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3,
                                          float, bool);
template uint64_t MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color, float,
                                        bool);

// ---------------------------------------------------------------------------------------------------------
// Handles.

template <class Self> Self TweenApi<Self>::SetEase(Ease ease) const {
  if (TweenCore* c = Find(id_)) {
    c->ease = ease;
    c->customEase = nullptr;
  }
  return Me();
}

template <class Self> Self TweenApi<Self>::SetEase(EaseFunction ease) const {
  if (TweenCore* c = Find(id_)) {
    c->ease = Ease::Unset;
    c->customEase = std::move(ease);
  }
  return Me();
}

template <class Self> Self TweenApi<Self>::SetDelay(float seconds) const {
  if (TweenCore* c = Find(id_)) {
    if (c->parent) {
      Log::Warning("Tween.SetDelay ignored on a tween inside a sequence: its place was fixed when added.");
    } else {
      c->delay = Sanitized(seconds);
      if (!c->locked) c->delayLeft = c->delay;  // once begun, it applies from the next Restart
    }
  }
  return Me();
}

template <class Self> Self TweenApi<Self>::SetLoops(int loops, LoopType type) const {
  if (TweenCore* c = Find(id_)) {
    if (c->parent) {
      Log::Warning("Tween.SetLoops ignored on a tween inside a sequence: its length was fixed when added.");
    } else {
      c->loops = loops == 0 ? 1 : loops;
      c->loopType = type;
    }
  }
  return Me();
}

template <class Self> Self TweenApi<Self>::SetId(std::string id) const {
  if (TweenCore* c = Find(id_)) c->stringId = std::move(id);
  return Me();
}

template <class Self> Self TweenApi<Self>::SetUpdate(bool unscaled) const {
  if (TweenCore* c = Find(id_)) c->unscaled = unscaled;
  return Me();
}

template <class Self> Self TweenApi<Self>::SetAutoKill(bool autoKill) const {
  if (TweenCore* c = Find(id_)) c->autoKill = autoKill;
  return Me();
}

template <class Self> Self TweenApi<Self>::SetLink(std::function<bool()> isAlive) const {
  if (TweenCore* c = Find(id_)) c->link = std::move(isAlive);
  return Me();
}

template <class Self> Self TweenApi<Self>::OnStart(std::function<void()> fn) const {
  if (TweenCore* c = Find(id_)) c->onStart = std::move(fn);
  return Me();
}

template <class Self> Self TweenApi<Self>::OnUpdate(std::function<void()> fn) const {
  if (TweenCore* c = Find(id_)) c->onUpdate = std::move(fn);
  return Me();
}

template <class Self> Self TweenApi<Self>::OnStepComplete(std::function<void()> fn) const {
  if (TweenCore* c = Find(id_)) c->onStepComplete = std::move(fn);
  return Me();
}

template <class Self> Self TweenApi<Self>::OnComplete(std::function<void()> fn) const {
  if (TweenCore* c = Find(id_)) c->onComplete = std::move(fn);
  return Me();
}

template <class Self> Self TweenApi<Self>::OnKill(std::function<void()> fn) const {
  if (TweenCore* c = Find(id_)) c->onKill = std::move(fn);
  return Me();
}

template <class Self> Self TweenApi<Self>::Play() const {
  if (CorePtr c = ControlTarget(id_, "Play")) c->paused = false;
  return Me();
}

template <class Self> Self TweenApi<Self>::Pause() const {
  if (CorePtr c = ControlTarget(id_, "Pause")) c->paused = true;
  return Me();
}

template <class Self> void TweenApi<Self>::Restart() const {
  if (CorePtr c = ControlTarget(id_, "Restart")) Run(c, {Request::Op::Restart});
}

template <class Self> void TweenApi<Self>::Complete() const {
  if (CorePtr c = ControlTarget(id_, "Complete")) Run(c, {Request::Op::Complete});
}

template <class Self> void TweenApi<Self>::Kill(bool complete) const {
  if (CorePtr c = ControlTarget(id_, "Kill")) KillRoot(c, complete);
}

template <class Self> void TweenApi<Self>::Goto(float t, bool andPlay) const {
  if (CorePtr c = ControlTarget(id_, "Goto"))
    Run(c, {Request::Op::Goto, std::isfinite(t) ? t : 0.0, andPlay});
}

template <class Self> bool TweenApi<Self>::IsActive() const { return Find(id_) != nullptr; }

template <class Self> bool TweenApi<Self>::IsPlaying() const {
  TweenCore* c = Find(id_);
  if (!c) return false;
  TweenCore& root = c->Root();
  return !root.paused && !root.complete;
}

template <class Self> bool TweenApi<Self>::IsComplete() const {
  TweenCore* c = Find(id_);
  return c && c->complete;
}

template <class Self> float TweenApi<Self>::Elapsed(bool includeLoops) const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  return static_cast<float>(includeLoops ? c->Total() : c->complete ? c->duration : c->pos);
}

template <class Self> float TweenApi<Self>::Duration(bool includeLoops) const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  return static_cast<float>(includeLoops ? c->Length() : c->duration);
}

template <class Self> float TweenApi<Self>::ElapsedPercentage(bool includeLoops) const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  const bool perLoop = !includeLoops || c->Forever();
  const double length = perLoop ? c->duration : c->Length();
  if (length <= 0) return c->complete ? 1.f : 0.f;
  const double elapsed = perLoop ? (c->complete ? c->duration : c->pos) : c->Total();
  return static_cast<float>(elapsed / length);
}

template <class Self> int TweenApi<Self>::CompletedLoops() const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  const int64_t n = c->complete ? c->Loops() : c->loop + (c->atLoopEnd ? 1 : 0);
  return static_cast<int>(std::min<int64_t>(n, INT_MAX));
}

template class TweenApi<Tween>;
template class TweenApi<Sequence>;

}  // namespace detail

using detail::AddCallback;
using detail::Adopt;
using detail::EditableSequence;
using detail::M;

// ---------------------------------------------------------------------------------------------------------
// Sequence building.

Sequence Sequence::Append(Tween tween) const {
  if (auto* s = EditableSequence(id_, "Append")) Adopt(*s, tween.id_, s->duration, "Append");
  return *this;
}

Sequence Sequence::Join(Tween tween) const {
  if (auto* s = EditableSequence(id_, "Join")) Adopt(*s, tween.id_, s->lastSlot, "Join");
  return *this;
}

Sequence Sequence::Insert(float atTime, Tween tween) const {
  if (auto* s = EditableSequence(id_, "Insert")) Adopt(*s, tween.id_, detail::Sanitized(atTime), "Insert");
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (auto* s = EditableSequence(id_, "AppendInterval")) s->duration += detail::Sanitized(seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (auto* s = EditableSequence(id_, "PrependInterval")) {
    const double shift = detail::Sanitized(seconds);
    for (auto& it : s->items) {
      it.slot += shift;
      it.start += shift;
    }
    s->duration += shift;
    s->lastSlot += shift;
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  if (auto* s = EditableSequence(id_, "AppendCallback")) AddCallback(*s, s->duration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> fn) const {
  if (auto* s = EditableSequence(id_, "InsertCallback"))
    AddCallback(*s, detail::Sanitized(atTime), std::move(fn));
  return *this;
}

// ---------------------------------------------------------------------------------------------------------
// Tweens.

engine::Sequence Tweens::Sequence() {
  return engine::Sequence(detail::Register(std::make_shared<detail::SequenceCore>()));
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  // The call is an item rather than OnComplete, so the caller may still set every callback.
  return Sequence().AppendInterval(delay).AppendCallback(std::move(fn)).SetUpdate(unscaled);
}

int Tweens::Kill(const std::string& id, bool complete) {
  if (id.empty()) return 0;
  return detail::KillMatching([&](const detail::TweenCore& c) { return c.stringId == id; }, complete);
}

int Tweens::KillAll(bool complete) {
  return detail::KillMatching([](const detail::TweenCore&) { return true; }, complete);
}

bool Tweens::IsTweening(const std::string& id) {
  if (id.empty()) return false;
  return std::any_of(M().roots.begin(), M().roots.end(),
                     [&](const detail::CorePtr& c) { return !c->killed && !c->parent && c->stringId == id; });
}

int Tweens::ActiveCount() {
  return static_cast<int>(std::count_if(M().roots.begin(), M().roots.end(),
                                        [](const detail::CorePtr& c) { return !c->killed && !c->parent; }));
}

void Tweens::Update(float scaledDelta, float unscaledDelta) {
  auto& m = M();
  if (m.updating) {
    Log::Error("Tweens.Update ignored: called from inside a tween callback.");
    return;
  }
  const auto sane = [](float d) {
    if (std::isfinite(d) && d >= 0) return static_cast<double>(d);
    Log::ErrorFormat("Tweens.Update: a delta must be finite and not negative, got {0}; stepped by 0.", d);
    return 0.0;
  };
  const double scaled = sane(scaledDelta), unscaled = sane(unscaledDelta);
  struct Updating {
    Updating() { M().updating = true; }
    ~Updating() {
      M().updating = false;
      detail::Compact();
    }
  } updating;
  const uint64_t resets = m.resets;
  const size_t n = m.roots.size();  // tweens made during this update wait for the next
  for (size_t i = 0; i < n && i < m.roots.size() && m.resets == resets; ++i) {
    detail::CorePtr root = m.roots[i];
    if (root->killed || root->parent || !detail::LinkHolds(*root) || root->paused) continue;
    if (root->complete) {  // left complete by Goto
      if (root->autoKill) detail::KillNow(*root);
      continue;
    }
    detail::Run(root, {detail::Request::Op::Update, root->unscaled ? unscaled : scaled});
  }
}

void Tweens::Reset() {
  auto& m = M();
  ++m.resets;
  // Emptied before anything is destroyed, for the same reason as in Compact.
  auto live = std::exchange(m.live, {});
  auto roots = std::exchange(m.roots, {});
  for (auto& entry : live) entry.second->killed = true;
}

}  // namespace engine
