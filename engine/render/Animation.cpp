/*
 * Moves clip states through time, writes their blended curve values and reports crossed events.
 * StepAnimations calls Advance on the players, which collects events, lets ApplyStates bind and
 * write the curves, ends finished states and only then calls event handlers. The states are built
 * lazily from the clip fields: dirty_ marks them stale and Sync adds what is missing before they
 * are used. A process-wide edit counter lets a player whose frames change nothing take a short
 * path until something is edited.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Every live player, in creation order, for the frame loop's pass.
std::vector<Animation*>& Live() {
  static std::vector<Animation*> live;
  return live;
}

// A long frame over a very short looping clip fires at most this many loops of events.
constexpr double kMaxLoopsPerFrame = 10000;

}  // namespace

// An event waiting to be delivered. The state is a Ref because an earlier handler may remove it,
// and the event is a copy because a handler may edit the clip's list.
struct Animation::Fired {
  Ref<AnimationState> state;
  AnimationEvent event;
};

// ------------------------------------------------------------------------------------------- state

float AnimationState::normalizedTime() const {
  const float len = length();
  return len > 0 ? time_ / len : 0.f;
}

void AnimationState::SetEnabled(bool on) {
  // Only the step from off to on marks the state fresh, so enabling or playing a state that
  // already runs does not fire its start events again.
  if (on && !enabled_) fresh_ = true;
  enabled_ = on;
  ++detail::AnimationEdits();
}

// ------------------------------------------------------------------------------------------- clips

Animation::Animation() { Live().push_back(this); }

Animation::~Animation() { std::erase(Live(), this); }

void Animation::SetClip(AnimationClip* c) {
  clip_ = c;
  dirty_ = true;
  ++detail::AnimationEdits();
}

// Only adds states: one that already plays a clip keeps its time, weight and name. AddState may
// append the default clip to clips_, but never during the loop over clips_, since each clip there
// is already found in the list.
void Animation::Sync() {
  if (!dirty_) return;
  dirty_ = false;
  writeNeeded_ = true;
  auto ensure = [this](AnimationClip* c) {
    if (!c) return;
    for (auto& s : states_)
      if (s->clip_ == c) return;
    AddState(c, c->name());
  };
  for (auto& c : clips_) ensure(c.get());
  ensure(clip_.get());
}

// The clip must not be null. The returned pointer stays good as states_ grows, because the vector
// holds owning pointers and not the states themselves.
AnimationState* Animation::AddState(AnimationClip* clip, const std::string& name) {
  auto s = std::make_unique<AnimationState>();
  s->SetName(name);
  s->clip_ = clip;
  s->wrapMode_ = clip->wrapMode();
  states_.push_back(std::move(s));
  if (std::find(clips_.begin(), clips_.end(), Ref<AnimationClip>(clip)) == clips_.end())
    clips_.emplace_back(clip);
  return states_.back().get();
}

void Animation::AddClip(AnimationClip* clip, const std::string& name) {
  if (!clip) return;
  ++detail::AnimationEdits();
  Sync();
  // A known name gets the new clip in place, keeping its time, weight and enabled flag; only the
  // wrap mode is taken over from the clip.
  if (AnimationState* s = Find(name)) {
    s->clip_ = clip;
    s->wrapMode_ = clip->wrapMode();
    if (std::find(clips_.begin(), clips_.end(), Ref<AnimationClip>(clip)) == clips_.end())
      clips_.emplace_back(clip);
    return;
  }
  AddState(clip, name);
}

void Animation::RemoveClip(const std::string& name) {
  ++detail::AnimationEdits();
  Sync();
  auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s->name() == name; });
  if (it == states_.end()) return;
  // Holds the clip past the erase, which destroys the state's own reference, so it can still be
  // compared below.
  Ref<AnimationClip> clip = (*it)->clip_;
  states_.erase(it);
  writeNeeded_ = true;  // a new state may come to live where this one did
  // Another state may play the same clip under a different name; the clip then has to stay listed.
  const bool stillUsed =
      std::any_of(states_.begin(), states_.end(), [&](auto& s) { return s->clip_ == clip; });
  if (!stillUsed) std::erase(clips_, clip);
}

AnimationState* Animation::Find(const std::string& name) {
  Sync();
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationClip* Animation::GetClip(const std::string& name) {
  AnimationState* s = Find(name);
  return s ? s->clip() : nullptr;
}

int Animation::GetClipCount() {
  Sync();
  return static_cast<int>(states_.size());
}

std::vector<AnimationState*> Animation::states() {
  Sync();
  std::vector<AnimationState*> out;
  for (auto& s : states_) out.push_back(s.get());
  return out;
}

AnimationState* Animation::operator[](const std::string& name) { return Find(name); }

// ------------------------------------------------------------------------------------------- playback

bool Animation::Play(const std::string& name) {
  ++detail::AnimationEdits();
  AnimationState* target = Find(name);
  if (!target) {
    Log::Warning(
        Format("Animation on '{0}' has no clip named '{1}'", gameObject() ? gameObject()->name() : "", name));
    return false;
  }
  // The others are switched off directly, without events, and rewound. The target keeps its time,
  // so a paused state resumes where it stood.
  for (auto& s : states_)
    if (s.get() != target) {
      s->enabled_ = false;
      s->time_ = 0;
    }
  target->SetEnabled(true);
  target->weight_ = 1;
  return true;
}

bool Animation::Play() {
  Sync();
  for (auto& s : states_)
    if (clip_ && s->clip_ == clip_) return Play(s->name());
  Log::Warning(Format("Animation on '{0}' has no default clip", gameObject() ? gameObject()->name() : ""));
  return false;
}

void Animation::Stop() {
  ++detail::AnimationEdits();
  Sync();
  for (auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}

void Animation::Stop(const std::string& name) {
  ++detail::AnimationEdits();
  if (AnimationState* s = Find(name)) {
    s->enabled_ = false;
    s->time_ = 0;
  }
}

void Animation::Rewind() {
  ++detail::AnimationEdits();
  Sync();
  for (auto& s : states_) s->time_ = 0;
}

void Animation::Rewind(const std::string& name) {
  ++detail::AnimationEdits();
  if (AnimationState* s = Find(name)) s->time_ = 0;
}

bool Animation::isPlaying() {
  Sync();
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(const std::string& name) {
  AnimationState* s = Find(name);
  return s && s->enabled_;
}

void Animation::OnEnable() {
  // Other code may have changed the animated values while the player was disabled, so the next
  // pass writes even if the samples are the same.
  writeNeeded_ = true;
  if (playAutomatically_ && clip_) Play();
}

void Animation::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("clip", clip_)("clips", clips_)("playAutomatically", playAutomatically_)("wrapMode", wrapMode_);
  // Reading replaces the clip fields but builds no states here; the next call that needs them does
  // so through Sync.
  if (v.IsReading()) {
    dirty_ = true;
    ++detail::AnimationEdits();
  }
}

// ------------------------------------------------------------------------------------------- advancing

WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
  if (s.wrapMode_ != WrapMode::Default) return s.wrapMode_;
  return wrapMode_ != WrapMode::Default ? wrapMode_ : WrapMode::Once;
}

// Maps the unwrapped time into the clip. With length 1 and time 1.25, Loop samples at 0.25,
// PingPong at 0.75, and the other modes at 1.
float Animation::SampleTime(const AnimationState& s) const {
  const float len = s.length();
  if (len <= 0) return 0;
  switch (EffectiveWrap(s)) {
    case WrapMode::Loop:
      return Mathf::Repeat(s.time_, len);
    case WrapMode::PingPong:
      return Mathf::PingPong(s.time_, len);
    default:
      return Mathf::Clamp(s.time_, 0.f, len);
  }
}

// Finds the events met while moving from `from` to `to`, in either direction. The start is left
// out unless closedStart is set, because the frame that arrived there has already fired its
// events.
void Animation::CollectEvents(AnimationState& s, double from, double to, bool closedStart,
                              std::vector<Fired>& out) {
  const AnimationClip* clip = s.clip();
  if (!clip || clip->events().empty() || from == to) return;
  const double len = clip->length();
  const WrapMode mode = EffectiveWrap(s);
  const double lo = std::min(from, to), hi = std::max(from, to);

  // Every time in the unwrapped timeline at which the state's sampled time equals an event's time.
  std::vector<std::pair<double, const AnimationEvent*>> hits;
  auto consider = [&](double t, const AnimationEvent& e) {
    if (t < lo || t > hi) return;
    if (t == from && !closedStart) return;
    hits.emplace_back(t, &e);
  };
  const bool repeats = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && len > 0;
  if (!repeats) {
    for (const auto& e : clip->events())
      if (e.time >= 0 && e.time <= len) consider(e.time, e);
  } else {
    // Loop of length 2 moving from 1.5 to 4.5 with an event at 0.5: loops 0 to 2 give 0.5, 2.5 and
    // 4.5, and the last two fire. In PingPong the period is 4 and the event is also met at 3.5 on
    // the way back.
    const double period = mode == WrapMode::Loop ? len : 2 * len;
    double first = std::floor(lo / period), last = std::floor(hi / period);
    // When a frame spans too many loops, those at the highest times are kept.
    first = std::max(first, last - kMaxLoopsPerFrame);
    for (double k = first; k <= last; ++k)
      for (const auto& e : clip->events()) {
        if (e.time < 0 || e.time > len) continue;
        consider(k * period + e.time, e);
        // Events at 0 or at the full length are met once per turn, so they get no mirrored time.
        if (mode == WrapMode::PingPong && e.time > 0 && e.time < len)
          consider(k * period + 2 * len - e.time, e);
      }
  }
  // Playing backwards meets later times first. Events at equal times keep the clip's order in both
  // directions.
  std::stable_sort(hits.begin(), hits.end(),
                   [&](auto& a, auto& b) { return to > from ? a.first < b.first : a.first > b.first; });
  for (auto& hit : hits) out.push_back({Ref<AnimationState>(&s), *hit.second});
}

// Reuses the bindings while clip, revision, curve count and every target still hold; one stale
// binding rebuilds them all. The state must have a clip, which ApplyStates checks first.
void Animation::Bind(AnimationState& s) {
  const AnimationClip* clip = s.clip();
  bool valid = s.boundClip_ == clip && s.boundRevision_ == clip->revision() &&
               s.bound_.size() == clip->curves().size();
  for (size_t i = 0; valid && i < s.bound_.size(); ++i) valid = s.bound_[i].IsValid();
  if (valid) return;
  s.bound_.clear();
  for (const auto& b : clip->curves()) s.bound_.push_back(detail::BindCurve(gameObject(), b));
  s.boundClip_ = clip;
  s.boundRevision_ = clip->revision();
}

void Animation::ApplyStates(bool always) {
  sampling_.clear();
  for (auto& s : states_) {
    // Skipping weights of zero or less also keeps the divisor of the blend below above zero.
    if (!s->enabled_ || s->weight_ <= 0 || !s->clip()) continue;
    sampling_.push_back({s.get(), s->clip()->revision(), SampleTime(*s), s->weight_});
  }
  // A paused state, or one held at its end, gives the same samples as last time, so values set by
  // other code since then are left alone.
  if (!always && !writeNeeded_ && sampling_ == written_) return;
  written_ = sampling_;
  writeNeeded_ = false;
  if (sampling_.empty()) return;

  // Curves of one target blend by weight, written in first-seen order, so values go in clip order.
  blends_.clear();
  for (const Sampled& sampled : sampling_) {
    auto& s = const_cast<AnimationState&>(*sampled.state);
    Bind(s);
    const auto& curves = s.clip()->curves();
    for (size_t i = 0; i < curves.size(); ++i) {
      const detail::BoundCurve& bound = s.bound_[i];
      if (bound.kind == detail::BoundCurve::Kind::Missing) continue;
      auto it = std::find_if(blends_.begin(), blends_.end(),
                             [&](const Blend& b) { return b.bound->SameTarget(bound); });
      // Points into the state's bound_, so that vector must not be rebuilt before the blends are
      // applied.
      if (it == blends_.end()) it = blends_.insert(blends_.end(), Blend{&bound, 0, 0});
      it->sum += static_cast<double>(curves[i].curve.Evaluate(sampled.time)) * sampled.weight;
      it->weight += sampled.weight;
    }
  }
  std::vector<Object*> touched;
  for (const Blend& b : blends_) {
    // Weights are relative: 10 at weight 1 and 20 at weight 3 give 70 / 4 = 17.5, while a lone
    // state at weight 0.5 still writes its full value.
    Object* o = detail::ApplyBound(*b.bound, static_cast<float>(b.sum / b.weight));
    if (o && std::find(touched.begin(), touched.end(), o) == touched.end()) touched.push_back(o);
  }
  // Each object is told once, however many of its fields were written. The Refs let a callback
  // destroy an object later in the list.
  std::vector<Ref<Object>> alive(touched.begin(), touched.end());
  for (auto& o : alive)
    if (auto* r = dynamic_cast<AnimationReceiver*>(o.get())) r->OnDidApplyAnimationProperties();
}

void Animation::Sample() {
  ++detail::AnimationEdits();
  Sync();
  ApplyStates(true);
}

// True if moving the state's time can alter no sample and cross no event: it has speed 0, or is a
// ClampForever state past its end whose clip has no events.
bool Animation::Holds(const AnimationState& s) const {
  if (!std::isfinite(s.speed_) || !std::isfinite(s.time_)) return false;
  if (s.speed_ == 0) return true;
  const AnimationClip* clip = s.clip();
  if (!clip || !clip->events().empty() || EffectiveWrap(s) != WrapMode::ClampForever) return false;
  return s.speed_ > 0 ? s.time_ >= clip->length() : s.time_ <= 0;
}

void Animation::Settle(uint64_t editsBefore) {
  // Something changed during this frame's move (a receiver or a listener): look again next frame.
  if (detail::AnimationEdits() != editsBefore) return;
  bool idle = true;
  for (auto& s : states_) {
    if (!s->enabled_) continue;
    if (!Holds(*s)) return;
    idle = false;
  }
  // Stores the count taken before the move; any later edit anywhere makes it differ and brings
  // back the full pass.
  settledAt_ = editsBefore;
  settledIdle_ = idle;
}

void Animation::Advance(float dt) {
  if (Settled()) {
    // Held at their ends or standing still: only the times move, as below, and the samples stay.
    for (auto& s : states_)
      if (s->enabled_)
        s->time_ = static_cast<float>(static_cast<double>(s->time_) + static_cast<double>(s->speed_) * dt);
    return;
  }
  // Taken before any callback can run, so an edit made by one shows up in Settle.
  const uint64_t editsBefore = detail::AnimationEdits();
  Sync();
  // No playing state: nothing moves, ends, fires or is written (what ApplyStates would find, at once).
  if (std::none_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; })) {
    // An empty list differs from any playing state's samples, so the next state to start is
    // written even at the time last written.
    written_.clear();
    writeNeeded_ = false;
    Settle(editsBefore);
    return;
  }
  std::vector<Fired> fired;
  std::vector<Ref<AnimationState>> ended;
  for (auto& s : states_) {
    if (!s->enabled_) continue;
    const double from = s->time_;
    const double to = from + static_cast<double>(s->speed_) * dt;
    if (to != from) {
      // A frame without movement leaves fresh_ set, so a state started while paused still fires
      // its start events once it moves.
      CollectEvents(*s, from, to, s->fresh_, fired);
      s->fresh_ = false;
    }
    s->time_ = static_cast<float>(to);
    const WrapMode mode = EffectiveWrap(*s);
    const float len = s->length();
    if (mode != WrapMode::Loop && mode != WrapMode::PingPong && mode != WrapMode::ClampForever &&
        ((s->speed_ > 0 && s->time_ >= len) || (s->speed_ < 0 && s->time_ <= 0))) {
      // At length 1, time 0.9 and a step of 0.2, the time becomes 1.1 and is clamped to 1. Ending
      // waits until after ApplyStates so that this last pose is written before the rewind.
      s->time_ = Mathf::Clamp(s->time_, 0.f, len);
      ended.emplace_back(s.get());
    }
  }
  // Callbacks may destroy this player, so the Ref is checked after them before members are touched
  // again.
  Ref<Animation> self(this);
  ApplyStates(false);
  if (!self) return;
  // Done before the events go out, so a handler that plays the finished state again is not undone.
  for (auto& s : ended)
    if (s) {
      s->enabled_ = false;
      s->time_ = 0;
    }
  if (fired.empty() && ended.empty()) Settle(editsBefore);
  for (auto& f : fired) {
    if (!self) return;
    if (!f.state) continue;
    // Gathered anew for each event, since the handler before may have added or removed components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : gameObject()->components())
      if (dynamic_cast<AnimationReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (auto& r : receivers)
      if (auto* rc = dynamic_cast<AnimationReceiver*>(r.get()); rc && f.state)
        rc->OnAnimationEvent(f.event, *f.state);
    if (self && f.state) onEvent_.Invoke(f.event, *f.state);
  }
}

namespace detail {
void StepAnimations() {
  // Works on a copy: players created during the pass wait for the next frame, and destroyed ones
  // read as null.
  std::vector<Ref<Animation>> players(Live().begin(), Live().end());
  const float dt = Time::deltaTime();
  for (auto& ref : players) {
    Animation* a = ref.get();
    // Asked as each comes: a clip event of an earlier player may start a state of this one.
    if (!a || (a->settledIdle_ && a->Settled()) || !a->awoken() || !a->isActiveAndEnabled()) continue;
    a->Advance(dt);
  }
}
}  // namespace detail

}  // namespace engine
