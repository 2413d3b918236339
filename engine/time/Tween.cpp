/*
 * Implements the tween handles as lookups of shared cores kept by the manager. A handle carries
 * just an id that is resolved anew on each call, so a stale one yields 0, false or no effect.
 * Settings are written straight into the core, while Restart, Complete and Goto become requests
 * for Run, the same entry that the per-frame Update uses. Sequence builders pass through
 * EditableSequence and then place items at a time in seconds on the sequence's timeline. Update
 * walks the manager's roots under an updating flag, and a reset counter tells that walk when its
 * list has been emptied.
 */
#include "engine/time/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/io/Log.h"
#include "engine/time/SequenceCore.h"
#include "engine/time/TweenManager.h"
#include "engine/time/ValueCore.h"

namespace engine {
namespace detail {

using namespace tweening;

namespace {

// NaN, infinities and negatives all become 0, so the durations, delays and slots that pass through
// here are finite and not negative.
double Sanitized(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation.

template <class T> uint64_t MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T value,
                                           float duration, bool from) {
  // Id 0 is also what a default handle holds, so settings chained onto a failed creation stay
  // harmless.
  if (!getter || !setter) {
    Log::Error("Tweens.To/From needs both a getter and a setter; no tween was made.");
    return 0;
  }
  auto c = std::make_shared<ValueCore<T>>();
  c->getter = std::move(getter);
  c->setter = std::move(setter);
  (from ? c->start : c->end) = value;
  // The given value filled one end only: start for From, end for To. This flag records which,
  // since the other end must come from the getter.
  c->from = from;
  c->duration = Sanitized(duration);
  return Register(std::move(c));
}

// The template body lives in this file, so each type accepted by Tweenable needs its own
// instantiation here, or callers using it fail to link.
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
    // Eased() prefers customEase whenever it is set, so a leftover function would hide the new
    // enum value.
    c->customEase = nullptr;
  }
  return Me();
}

template <class Self> Self TweenApi<Self>::SetEase(EaseFunction ease) const {
  if (TweenCore* c = Find(id_)) {
    // With Unset here, an empty function falls back to the default ease rather than to an earlier
    // enum choice.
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
      // Negative counts are kept as they are. Loops() treats them as forever only when duration is
      // above 0, so -1 on a zero-length tween plays once.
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
  // Clears the pause flag and nothing else: a complete tween stays complete, and Update will not
  // step it until it is restarted or sought.
  if (CorePtr c = ControlTarget(id_, "Play")) c->paused = false;
  return Me();
}

template <class Self> Self TweenApi<Self>::Pause() const {
  if (CorePtr c = ControlTarget(id_, "Pause")) c->paused = true;
  return Me();
}

template <class Self> void TweenApi<Self>::Restart() const {
  // The shared pointer keeps the core alive through Run, even if a callback kills the tween or
  // resets the manager.
  if (CorePtr c = ControlTarget(id_, "Restart")) Run(c, {Request::Op::Restart});
}

template <class Self> void TweenApi<Self>::Complete() const {
  if (CorePtr c = ControlTarget(id_, "Complete")) Run(c, {Request::Op::Complete});
}

template <class Self> void TweenApi<Self>::Kill(bool complete) const {
  if (CorePtr c = ControlTarget(id_, "Kill")) KillRoot(c, complete);
}

template <class Self> void TweenApi<Self>::Goto(float t, bool andPlay) const {
  // A non-finite time becomes 0, so even Goto(infinity) goes to the start, not to the end.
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
  // Reads the tween's own flag, unlike IsPlaying, which asks the root. A nested tween can
  // therefore be complete while its sequence still plays.
  return c && c->complete;
}

template <class Self> float TweenApi<Self>::Elapsed(bool includeLoops) const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  // With a duration of 2, loop 1 and pos 0.5, this gives 2.5 with loops included and 0.5 without.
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
  // A forever tween has infinite length, which would make every percentage 0, so it is measured
  // within its current loop.
  const bool perLoop = !includeLoops || c->Forever();
  const double length = perLoop ? c->duration : c->Length();
  // Avoids dividing by zero: a zero-length tween is either not done (0) or done (1).
  if (length <= 0) return c->complete ? 1.f : 0.f;
  const double elapsed = perLoop ? (c->complete ? c->duration : c->pos) : c->Total();
  return static_cast<float>(elapsed / length);
}

template <class Self> int TweenApi<Self>::CompletedLoops() const {
  TweenCore* c = Find(id_);
  if (!c) return 0;
  // loop is a zero-based index that advances only when the next loop begins. A step landing
  // exactly on the end of the first loop leaves loop at 0 with atLoopEnd set, which counts as 1.
  const int64_t n = c->complete ? c->Loops() : c->loop + (c->atLoopEnd ? 1 : 0);
  // A far Goto on a forever tween can set loop as high as 1e15, well beyond an int.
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
  // duration is the end of everything placed so far, trailing intervals included.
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
  // lastSlot is left alone, so a Join after an interval still lines up with the item before that
  // interval.
  if (auto* s = EditableSequence(id_, "AppendInterval")) s->duration += detail::Sanitized(seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (auto* s = EditableSequence(id_, "PrependInterval")) {
    const double shift = detail::Sanitized(seconds);
    // Everything moves by the same amount, lastSlot included, or a later Join would land too
    // early. Items at 0 and 2 in a sequence of 3 seconds, shifted by 1, end up at 1 and 3 with a
    // duration of 4.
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
  // Tweens that were never named have an empty stringId, so without this check an empty id would
  // kill all of them.
  if (id.empty()) return 0;
  return detail::KillMatching([&](const detail::TweenCore& c) { return c.stringId == id; }, complete);
}

int Tweens::KillAll(bool complete) {
  return detail::KillMatching([](const detail::TweenCore&) { return true; }, complete);
}

bool Tweens::IsTweening(const std::string& id) {
  if (id.empty()) return false;
  // roots can still hold killed tweens and ones since adopted by a sequence, so both are filtered
  // out.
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
  // The destructor clears the flag and compacts on every way out, exceptions included; a flag left
  // set would block all later updates.
  struct Updating {
    Updating() { M().updating = true; }
    ~Updating() {
      M().updating = false;
      detail::Compact();
    }
  } updating;
  // Checking the size alone is not enough: a callback may call Reset and then create tweens, which
  // would refill the low indices and be stepped in this same pass.
  const uint64_t resets = m.resets;
  const size_t n = m.roots.size();  // tweens made during this update wait for the next
  for (size_t i = 0; i < n && i < m.roots.size() && m.resets == resets; ++i) {
    // Copied, not referenced: callbacks may grow or empty roots while this tween is being stepped.
    detail::CorePtr root = m.roots[i];
    // The link is asked before the pause check, so a paused tween whose target is gone still ends.
    // Killed and adopted tweens are skipped before any user code runs.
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
  // Raised first, so an Update further up the call stack stops its walk.
  ++m.resets;
  // Emptied before anything is destroyed, for the same reason as in Compact.
  auto live = std::exchange(m.live, {});
  auto roots = std::exchange(m.roots, {});
  // A tween reset from its own callback sees this flag when the callback returns, and Call() then
  // throws TweenKilled to unwind the step.
  for (auto& entry : live) entry.second->killed = true;
}

}  // namespace engine
