#include "engine/time/SequenceCore.h"

#include <algorithm>
#include <utility>

#include "engine/io/Log.h"
#include "engine/time/TweenManager.h"

namespace engine::detail::tweening {

void SequenceCore::Place(Item item) {
  const double end = item.start + item.Length();
  lastSlot = item.slot;
  auto at = std::upper_bound(items.begin(), items.end(), item.start,
                             [](double s, const Item& it) { return s < it.start; });
  items.insert(at, std::move(item));
  duration = std::max(duration, end);
}

void SequenceCore::PlayLoopTo(int64_t inc) {
  const double w = ContentAt();
  if (!Backward() && w >= content) {
    PlayForward(w, inc + OwnIncrement());
  } else {
    Seek(w, inc + OwnIncrement());
  }
}

void SequenceCore::RewindContent(int64_t inc) {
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

// The sequence's ease bends its own clock; it cannot run the items outside their timeline.
double SequenceCore::ContentAt() const {
  const bool back = Backward();
  if (!customEase && (ease == Ease::Unset || ease == Ease::Linear)) return back ? duration - pos : pos;
  double u = duration > 0 ? pos / duration : 1;
  if (back) u = 1 - u;
  return std::clamp(static_cast<double>(Eased(static_cast<float>(u), Ease::Linear)) * duration, 0.0,
                    duration);
}

// Plays the items from `content` to `to` in slices cut at every item's start and end, so that events
// come in time order and each item starts from what the items before it left.
void SequenceCore::PlayForward(double to, int64_t ci) {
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
void SequenceCore::Seek(double w, int64_t ci) {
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

}  // namespace engine::detail::tweening
