// Where every tween lives, and the entry points through which each is stepped, controlled and killed.
// Internal to the tween library.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/time/TweenCore.h"

namespace engine::detail::tweening {

// Every tween lives here; handles only hold ids.
struct Manager {
  std::unordered_map<uint64_t, CorePtr> live;  // every active tween, nested ones included
  std::vector<CorePtr> roots;                  // tweens updated on their own, in creation order
  uint64_t nextId = 1;                         // never reused, so a stale handle never finds a newer tween
  uint64_t resets = 0;
  bool updating = false;
};

Manager& M();

TweenCore* Find(uint64_t id);
CorePtr FindShared(uint64_t id);
uint64_t Register(CorePtr c);
// Drops killed and adopted tweens from the roots.
void Compact();
// Kills a tween and what it holds at once; OnKill runs for each, a sequence's items first.
void KillNow(TweenCore& c);
// Asks a tween's link; a false answer kills it.
bool LinkHolds(TweenCore& c);
// Steps or controls a root; see the definition.
void Run(CorePtr keep, Request r);
CorePtr ControlTarget(uint64_t id, const char* what);
void KillRoot(const CorePtr& c, bool complete);
int KillMatching(const std::function<bool(const TweenCore&)>& match, bool complete);

}  // namespace engine::detail::tweening
