// A sequence: a timeline of tweens it owns and callbacks, each at a fixed start, and the calls that build
// one. Internal to the tween library.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/time/TweenCore.h"

namespace engine::detail::tweening {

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

  void Place(Item item);

  void Render(int64_t inc) override { Seek(ContentAt(), inc + OwnIncrement()); }
  void PlayLoopTo(int64_t inc) override;
  void BeginLoop(int64_t inc) override {
    if (loopType != LoopType::Yoyo) RewindContent(inc);
  }
  void RewindContent(int64_t inc) override;
  void ForEachChild(const std::function<void(TweenCore&)>& fn) override {
    for (Item& it : items)
      if (it.tween) fn(*it.tween);
  }

 private:
  double ContentAt() const;
  void PlayForward(double to, int64_t ci);
  void Seek(double w, int64_t ci);
};

// The sequence behind a handle while it may still be built; null (with a warning) once it has begun or
// been added to another sequence.
SequenceCore* EditableSequence(uint64_t id, const char* what);
void Adopt(SequenceCore& seq, uint64_t childId, double slot, const char* what);
void AddCallback(SequenceCore& seq, double at, std::function<void()> fn);

}  // namespace engine::detail::tweening
