// The legacy clip player: clips by name, each with a playing state (time, speed, weight, wrap mode), played,
// stopped and sought by game code, advanced once a frame, and sampled onto the object's components.
//
// The frame loop advances every active, enabled player after the delayed calls and before the tweens and
// LateUpdate, with the scaled frame time: each playing state moves by speed × delta, its clip's curves are
// applied (states blended by weight), components that had values applied hear OnDidApplyAnimationProperties,
// and then the events whose times were crossed fire. A state's time is not wrapped: a looping state runs
// past its length (normalizedTime beyond 1) and is sampled at the wrapped time. A Once (Clamp) state that
// reaches its end is sampled there, then stops and rewinds to 0; ClampForever keeps playing at its end.
//
// Events crossed in a frame fire in time order, one per crossing (a loop crossed twice fires twice), on
// every AnimationReceiver among the player's object's components and on `onEvent`. The first frame a state
// moves after Play also fires events at its start time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Animation;
class AnimationState;

// Implemented by components that want to hear from clip players.
class AnimationReceiver {
 public:
  virtual ~AnimationReceiver() = default;
  // A clip event of a player on the same object was crossed.
  virtual void OnAnimationEvent(const AnimationEvent& /*event*/, AnimationState& /*state*/) {}
  // A player just wrote animated values into this component (each frame its clips sample somewhere new).
  virtual void OnDidApplyAnimationProperties() {}
};

// One clip's playback within a player. Owned by its player: a Ref to it reads as null once the clip is
// removed or the player destroyed.
class AnimationState : public Object {
  MV_OBJECT(AnimationState, Object, "Engine.AnimationState")
 public:
  AnimationClip* clip() const { return clip_.get(); }
  float length() const { return clip_ ? clip_->length() : 0.f; }

  // Setting the time jumps there without firing the events in between.
  float time() const { return time_; }
  void SetTime(float t) {
    time_ = t;
    ++detail::AnimationEdits();
  }
  float normalizedTime() const;
  void SetNormalizedTime(float t) {
    time_ = t * length();
    ++detail::AnimationEdits();
  }
  float speed() const { return speed_; }
  void SetSpeed(float s) {
    speed_ = s;
    ++detail::AnimationEdits();
  }
  // A playing state; enabling one plays it alongside the others.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  float weight() const { return weight_; }
  void SetWeight(float w) {
    weight_ = w;
    ++detail::AnimationEdits();
  }
  // Default follows the player's wrap mode, and Once when that is Default too.
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) {
    wrapMode_ = m;
    ++detail::AnimationEdits();
  }

 private:
  friend class Animation;
  Ref<AnimationClip> clip_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  bool enabled_ = false;
  bool fresh_ = false;  // its next move also fires events at the time it starts from
  WrapMode wrapMode_ = WrapMode::Default;
  // The clip's curves bound to their targets, for this clip at this revision.
  std::vector<detail::BoundCurve> bound_;
  const AnimationClip* boundClip_ = nullptr;
  unsigned boundRevision_ = 0;
};

namespace detail {
// The frame loop's animation pass (engine/Engine.cpp).
void StepAnimations();
}  // namespace detail

class Animation : public Behaviour {
  MV_OBJECT(Animation, Behaviour, "Engine.Animation")
 public:
  Animation();
  ~Animation() override;

  // The default clip, played by Play() and, when playAutomatically, as the player is enabled.
  AnimationClip* clip() const { return clip_.get(); }
  void SetClip(AnimationClip* c);
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool on) { playAutomatically_ = on; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) {
    wrapMode_ = m;
    ++detail::AnimationEdits();
  }

  // --- Clips and their states, in the order they were added. A state is named after its clip unless
  // added under another name.
  void AddClip(AnimationClip* clip, const std::string& name);
  void RemoveClip(const std::string& name);
  AnimationClip* GetClip(const std::string& name);
  int GetClipCount();
  std::vector<AnimationState*> states();
  // Null when there is no clip of that name.
  AnimationState* operator[](const std::string& name);

  // --- Playback
  // Plays the state at its current time, with weight 1, and stops every other state. False (with a
  // warning) when there is no such clip.
  bool Play(const std::string& name);
  bool Play();
  // Stopping rewinds.
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);
  bool isPlaying();
  bool IsPlaying(const std::string& name);
  // Applies the playing states at their current times now, without moving them or firing events.
  void Sample();

  Listeners<const AnimationEvent&, AnimationState&>& onEvent() { return onEvent_; }

  // "clip", "clips", "playAutomatically", "wrapMode".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  struct Fired;
  friend void detail::StepAnimations();
  void Sync();
  AnimationState* Find(const std::string& name);
  AnimationState* AddState(AnimationClip* clip, const std::string& name);
  WrapMode EffectiveWrap(const AnimationState& s) const;
  float SampleTime(const AnimationState& s) const;
  void Advance(float dt);
  // True while a frame can change nothing here but the playing states' times.
  bool Settled() const { return settledAt_ == detail::AnimationEdits() && !dirty_ && !writeNeeded_; }
  void Settle(uint64_t editsBefore);
  bool Holds(const AnimationState& s) const;
  void CollectEvents(AnimationState& s, double from, double to, bool closedStart, std::vector<Fired>& out);
  // Writes the playing states' blended values; unless `always`, only when some state samples elsewhere
  // than at the last write (a stopped, finished or paused clip writes nothing again).
  void ApplyStates(bool always);
  void Bind(AnimationState& s);

  Ref<AnimationClip> clip_;
  std::vector<Ref<AnimationClip>> clips_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;
  bool dirty_ = true;  // clips were read from a file or changed: states follow on next use
  std::vector<std::unique_ptr<AnimationState>> states_;
  // What the last write sampled: each playing state, its clip's revision, time and weight.
  struct Sampled {
    const AnimationState* state;
    unsigned revision;
    float time, weight;
    bool operator==(const Sampled&) const = default;
  };
  std::vector<Sampled> written_, sampling_;
  bool writeNeeded_ = true;
  // The edit count when this player last found that its frames change nothing but its states' times:
  // no state playing, or each one standing still or held at its end with no events to cross.
  uint64_t settledAt_ = ~uint64_t{0};
  bool settledIdle_ =
      false;  // ... and none was playing  // the states or clips changed in ways the samples do not show
  struct Blend {
    const detail::BoundCurve* bound;
    double sum, weight;
  };
  std::vector<Blend> blends_;
  Signal<const AnimationEvent&, AnimationState&> onEvent_;
};

}  // namespace engine
