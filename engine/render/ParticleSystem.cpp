/*
 * Runs particle systems: playback state, emission, motion and ageing, and the stop action at the
 * end. StepParticleSystems walks the registered systems and hands each active one its scaled time
 * step; Simulate then moves and ages the existing particles, drops expired ones, emits new ones
 * along the loop clock and finally checks the stop action. Play and Stop only change state and
 * flags that Simulate reads later, apart from the clearing Stop can do. Particles are kept oldest
 * first, which the ring buffer modes rely on, and random values are drawn only after the generator
 * is seeded.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/time/Time.h"

namespace engine {
namespace {

// Keeps the loop length above zero. With a duration of 0 the divisions by it would fail, and a
// looping system would never use up its step in Simulate.
constexpr float kMinDuration = 0.05f;

// Every live system, in creation order, for the frame loop's pass.
std::vector<ParticleSystem*>& Live() {
  // A local static is built on first use, so a system constructed during static initialization
  // already finds the list.
  static std::vector<ParticleSystem*> live;
  return live;
}
uint64_t liveChanges = 0;  // systems made or destroyed so far
uint64_t lastSerial = 0;   // the serial of the newest system

// Tells the modes that blend two values from those that ignore the pick.
bool NeedsPick(const MinMaxCurve& c) {
  return c.mode == ParticleSystemCurveMode::TwoConstants || c.mode == ParticleSystemCurveMode::TwoCurves;
}
bool NeedsPick(const MinMaxGradient& g) {
  return g.mode == ParticleSystemGradientMode::TwoColors ||
         g.mode == ParticleSystemGradientMode::TwoGradients;
}

}  // namespace

// ------------------------------------------------------------------------------------------- particles

float ParticleSystem::Particle::NormalizedAge() const {
  // A lifetime of zero or less counts as fully aged and avoids the division. Otherwise, 1 second
  // left of 4 gives 0.75.
  if (startLifetime <= 0) return 1;
  return Mathf::Clamp01(1 - remainingLifetime / startLifetime);
}

Vector3 ParticleSystem::Particle::GetCurrentSize3D(const ParticleSystem& system) const {
  const auto& m = system.sizeOverLifetime();
  if (!m.enabled) return startSize3D;
  // The pick comes from the particle's own seed, so it is the same on each call and the size
  // follows one steady blend instead of jumping from frame to frame.
  return startSize3D * m.size.Evaluate(NormalizedAge(), RandomSource::UnitFromBits(randomSeed));
}

Color ParticleSystem::Particle::GetCurrentColor(const ParticleSystem& system) const {
  const auto& m = system.colorOverLifetime();
  if (!m.enabled) return startColor;
  // Uses the same seed as the size, so a particle's colour and size picks go together.
  return startColor * m.color.Evaluate(NormalizedAge(), RandomSource::UnitFromBits(randomSeed));
}

// ------------------------------------------------------------------------------------------- modules

void ParticleSystem::MainModule::Fields(FieldVisitor& v) {
  v("duration", duration)("loop", loop);
  v("startLifetime", startLifetime)("startSpeed", startSpeed)("startColor", startColor);
  v("startSize", startSize)("startSize3D", startSize3D);
  v("startSizeX", startSizeX)("startSizeY", startSizeY)("startSizeZ", startSizeZ);
  v("gravityModifier", gravityModifier)("simulationSpace", simulationSpace);
  v("simulationSpeed", simulationSpeed)("useUnscaledTime", useUnscaledTime);
  v("playOnAwake", playOnAwake)("maxParticles", maxParticles);
  v("ringBufferMode", ringBufferMode)("stopAction", stopAction);
}

// Holds settings only: the particles, the clock and the playback state are not among the fields.
void ParticleSystem::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("main", main_)("emission", emission_)("shape", shape_);
  v("colorOverLifetime", colorOverLifetime_)("sizeOverLifetime", sizeOverLifetime_);
  v("randomSeed", randomSeed_)("useAutoRandomSeed", useAutoRandomSeed_);
}

// ------------------------------------------------------------------------------------------- lifetime

ParticleSystem::ParticleSystem() : serial_(++lastSerial) {
  Live().push_back(this);
  ++liveChanges;
}

ParticleSystem::~ParticleSystem() {
  // Keeps the order of the remaining systems, so the pass still runs in creation order.
  std::erase(Live(), this);
  ++liveChanges;
}

void ParticleSystem::OnEnable() {
  if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // Must run before the reset below, since Stop marks the stop action as due on a system that was
  // not already stopped.
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  stopActionPending_ = false;  // switched off from outside, not finished
}

// ------------------------------------------------------------------------------------------- playback

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  // Without a game object there is no hierarchy to search, so only this system is handled.
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  // Own components come first, then the children's in order.
  for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    // Resumes with clock and random sequence intact if it was playing when paused. A system that
    // plays and still emits is left alone; the others restart, including one that has finished
    // emitting but still has particles in flight.
    if (ps.state_ == State::Paused && ps.playingBeforePause_)
      ps.state_ = State::Playing;
    else if (ps.state_ != State::Playing || !ps.emitting_)
      ps.Restart();
  });
}

// Rewinds the clock and the emission but leaves live particles in place. Clearing seeded_ forces a
// new seed, so a system with a fixed seed repeats its sequence on each restart.
void ParticleSystem::Restart() {
  state_ = State::Playing;
  emitting_ = true;
  stopActionPending_ = false;
  time_ = 0;
  rateCarry_ = 0;
  seeded_ = false;
  EnsureSeeded();
}

void ParticleSystem::EnsureSeeded() {
  // Also called from EmitOne, because Emit can be used on a system that was never played.
  if (seeded_) return;
  random_.Seed(useAutoRandomSeed_ ? static_cast<uint32_t>(Random::Range(0, INT_MAX)) : randomSeed_);
  seeded_ = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
    // Marked only on the way out of another state, so stopping twice does not bring the action
    // twice. The mark also keeps the system from resting until Simulate has dealt with it.
    if (ps.state_ != State::Stopped) ps.stopActionPending_ = true;
    ps.state_ = State::Stopped;
    ps.emitting_ = false;
    // Without the clear, live particles go on moving and ageing until they expire.
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    // A second Pause would otherwise record "not playing" and make the next Play restart instead
    // of resume.
    if (ps.state_ == State::Paused) return;
    ps.playingBeforePause_ = ps.state_ == State::Playing;
    ps.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!particles_.empty() || isEmitting()) return true;
  if (!withChildren || !gameObject()) return false;
  // This system has been checked above, and passing false keeps each one found from searching its
  // own children again.
  for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true))
    if (ps != this && ps->IsAlive(false)) return true;
  return false;
}

// ------------------------------------------------------------------------------------------- emission

float ParticleSystem::Draw(const MinMaxCurve& c, float t) {
  // Draws a random number only when the mode uses it. With a fixed seed, changing a setting
  // between one-value and two-value modes therefore shifts the draws that follow.
  return NeedsPick(c) ? c.Evaluate(t, Pick()) : c.Evaluate(t);
}

Color ParticleSystem::Draw(const MinMaxGradient& g, float t) {
  return NeedsPick(g) ? g.Evaluate(t, Pick()) : g.Evaluate(t);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::EmitOne(const EmitParams* params) {
  // Needed ahead of the ring buffer branch: with a limit of 0 the count already reaches it, and
  // erasing from an empty list is undefined.
  if (main_.maxParticles <= 0) return;
  if (particleCount() >= main_.maxParticles) {
    if (main_.ringBufferMode == ParticleSystemRingBufferMode::Disabled) return;
    // New particles are appended, so the first is the oldest.
    particles_.erase(particles_.begin());  // the oldest makes room
  }
  EnsureSeeded();
  // Position in the loop from 0 to 1, at which the start values are read: 2 seconds into a
  // duration of 5 gives 0.4.
  const float t = time_ / std::max(kMinDuration, main_.duration);
  const bool world = main_.simulationSpace == ParticleSystemSimulationSpace::World;
  const Transform* tr = transform();

  Vector3 point, direction = Vector3::Forward();
  if (shape_.enabled && shape_.shapeType == ParticleSystemShapeType::Sphere) {
    Vector3 u;
    // Picks points in the cube from -1 to 1 until one falls inside the unit ball, which spreads
    // them evenly through its volume. The limit bounds the work; after 32 misses the last point is
    // used.
    for (int tries = 0; tries < 32; ++tries) {
      u = {Pick() * 2 - 1, Pick() * 2 - 1, Pick() * 2 - 1};
      if (u.SqrMagnitude() <= 1) break;
    }
    point = u * shape_.radius;
    // A point almost at the centre has no usable direction, so forward stays.
    if (u.SqrMagnitude() > 1e-10f) direction = u.Normalized();
  } else if (shape_.enabled && shape_.shapeType == ParticleSystemShapeType::Box) {
    // Centred on the origin: a scale of 4 spans -2 to 2. Braces evaluate from left to right, so a
    // fixed seed gives the same x, y and z each time.
    point = {(Pick() - 0.5f) * shape_.scale.x, (Pick() - 0.5f) * shape_.scale.y,
             (Pick() - 0.5f) * shape_.scale.z};
  }
  // In world space the particle must not depend on the transform after birth, so the rotation is
  // applied now; local directions stay as they are.
  if (world && tr) direction = tr->rotation() * direction;

  Particle p;
  if (params && params->position) {
    p.position = *params->position;
    // The given position is already final, so the shape's offset is only rotated; TransformPoint
    // would add the system's own position as well.
    if (params->applyShapeToPosition) p.position += world && tr ? tr->rotation() * point : point;
  } else {
    p.position = world && tr ? tr->TransformPoint(point) : point;
  }
  // A given velocity replaces direction and speed together. Values supplied by the caller skip
  // their draw, which changes the random sequence for what follows.
  p.velocity = params && params->velocity ? *params->velocity : direction * Draw(main_.startSpeed, t);
  p.startLifetime = params && params->startLifetime ? *params->startLifetime : Draw(main_.startLifetime, t);
  p.remainingLifetime = p.startLifetime;
  // The first source that applies wins: the caller's 3D size, the caller's single size, the
  // per-axis settings, then the single setting.
  if (params && params->startSize3D)
    p.startSize3D = *params->startSize3D;
  else if (params && params->startSize)
    p.SetStartSize(*params->startSize);
  else if (main_.startSize3D)
    p.startSize3D = {Draw(main_.startSizeX, t), Draw(main_.startSizeY, t), Draw(main_.startSizeZ, t)};
  else
    p.SetStartSize(Draw(main_.startSize, t));
  p.startColor = params && params->startColor ? *params->startColor : Draw(main_.startColor, t);
  p.rotation = params && params->rotation ? *params->rotation : 0.f;
  p.angularVelocity = params && params->angularVelocity ? *params->angularVelocity : 0.f;
  // Fixes this particle's picks for size and colour over its whole life.
  p.randomSeed = random_.NextUInt();
  particles_.push_back(p);
}

// ------------------------------------------------------------------------------------------- read back

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // The vector is not resized, so its size on entry sets how many particles can be returned; an
  // empty one receives none.
  return GetParticles(out, static_cast<int>(out.size()), 0);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out, int size, int offset) const {
  offset = std::clamp(offset, 0, particleCount());
  // Limited by the request, the room in out and what is left: with 10 particles, offset 8 and room
  // for 5, the result is 2.
  const int n = std::min({size, static_cast<int>(out.size()), particleCount() - offset});
  if (n <= 0) return 0;
  std::copy_n(particles_.begin() + offset, n, out.begin());
  return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
  // Replaces the whole list and drops what exceeds the limit. The inner max keeps the upper bound
  // from going below 0, which clamp does not allow.
  const int n = std::clamp(size, 0, std::min(static_cast<int>(in.size()), std::max(0, main_.maxParticles)));
  particles_.assign(in.begin(), in.begin() + n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size, int offset) {
  // An offset past the end is pulled back to it, so no gap can arise.
  offset = std::clamp(offset, 0, particleCount());
  const int n = std::clamp(size, 0, static_cast<int>(in.size()));
  // Overwrites first, then appends up to the limit. With 3 particles, offset 2, a limit of 5 and 4
  // given, one is overwritten, two are added and the last is dropped.
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(offset + i);
    if (at < particles_.size())
      particles_[at] = in[static_cast<size_t>(i)];
    else if (particleCount() < main_.maxParticles)
      particles_.push_back(in[static_cast<size_t>(i)]);
    else
      break;
  }
}

// ------------------------------------------------------------------------------------------- simulation

bool ParticleSystem::Resting() const {
  // A system with nothing alive, nothing to emit and no stop action due has no work in any step.
  return state_ == State::Paused || (particles_.empty() && !isEmitting() && !stopActionPending_);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0 || Resting()) return;
  const auto ring = main_.ringBufferMode;

  // Particles alive at the start of the step move through it, then age.
  Vector3 gravity;
  if (!particles_.empty()) {
    // The change of velocity over the whole step, worked out once for all particles.
    gravity = kGravity * (main_.gravityModifier * dt);
    if (main_.simulationSpace == ParticleSystemSimulationSpace::Local && transform())
      gravity = transform()->rotation().Inverse() * gravity;
  }
  for (Particle& p : particles_) {
    if (p.remainingLifetime <= 0) {
      if (ring == ParticleSystemRingBufferMode::PauseUntilReplaced) continue;  // held until replaced
      if (ring == ParticleSystemRingBufferMode::Disabled) continue;            // removed below
      // In the looping mode an expired particle starts a new life and moves on in this same step.
      p.remainingLifetime = p.startLifetime;
    }
    // Velocity changes before position, so the step already moves with the new speed.
    p.velocity += gravity;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    p.remainingLifetime -= dt;
    if (p.remainingLifetime > 0) continue;
    // Looping carries the overshoot into the next life: with a lifetime of 2 and -0.5 left, fmod
    // keeps -0.5 and the particle has 1.5 to go. Steps longer than a whole life work out the same
    // way.
    if (ring == ParticleSystemRingBufferMode::PauseUntilReplaced)
      p.remainingLifetime = 0;
    else if (ring == ParticleSystemRingBufferMode::LoopUntilReplaced && p.startLifetime > 0)
      p.remainingLifetime = p.startLifetime + std::fmod(p.remainingLifetime, p.startLifetime);
  }
  // Runs after the loop, which must not lose elements while it iterates, and before emission, so
  // the places are free for new particles.
  if (ring == ParticleSystemRingBufferMode::Disabled)
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

  // Emission over the step, loop by loop; a burst belongs to the part of the loop [start, end) it falls in.
  const float duration = std::max(kMinDuration, main_.duration);
  float left = dt;
  // Splits the step at the loop's end. With a duration of 5, the clock at 4.9 and a step of 0.3,
  // the first part covers 0.1 and the second 0.2 from the start of the next loop.
  while (left > 0 && isEmitting()) {
    const float from = time_;
    const float seg = std::min(left, duration - from);
    float to = from + seg;
    // Rounding can leave the sum a hair short of the end; snapping closes the loop now instead of
    // leaving a sliver for another part.
    if (duration - to <= duration * 1e-6f) to = duration;
    int count = 0;
    if (emission_.enabled) {
      // With parts 0 to 0.5 and 0.5 to 1, a burst at 0.5 falls in the second alone, so it is not
      // counted twice.
      for (const Burst& b : emission_.bursts)
        if (b.time >= from && b.time < to) count += std::max(0, b.count);
      // Carries the fraction over: a rate of 10 over 0.25 seconds gives 2.5, so 2 are emitted and
      // 0.5 is kept; the next equal part reaches 3 and emits 3.
      rateCarry_ += std::max(0.f, Draw(emission_.rateOverTime, from / duration)) * seg;
      const float whole = std::floor(rateCarry_);
      rateCarry_ -= whole;
      count += static_cast<int>(whole);
    }
    // Set before Emit, since EmitOne reads the clock: new particles take their start values from
    // the end of this part, and the wrap to 0 comes only afterwards.
    time_ = to;
    left -= seg;
    Emit(count);
    if (time_ >= duration) {
      if (main_.loop) {
        time_ = 0;
      } else {
        // Ends emission only; the state stays Playing while the last particles live, and the stop
        // action waits for them.
        emitting_ = false;
        stopActionPending_ = true;
      }
    }
  }

  // Waits until the last particle is gone. In the ring buffer modes that hold or loop particles
  // they do not expire by themselves, so the action comes only once the list is cleared.
  if (stopActionPending_ && !isEmitting() && particles_.empty() && state_ != State::Paused) {
    // Flag and state are settled before the action, because deactivating the object can run other
    // code that looks at this system.
    stopActionPending_ = false;
    state_ = State::Stopped;
    if (main_.stopAction == ParticleSystemStopAction::Disable)
      gameObject()->SetActive(false);
    else if (main_.stopAction == ParticleSystemStopAction::Destroy)
      engine::Destroy(gameObject());
  }
}

namespace detail {
// The systems that lived when the pass began, in creation order. While none is made or destroyed during
// the pass (a stop action's deactivation runs others' code), the pointers copied at its start are those
// systems; after that each is first found among the live ones and known by its serial to predate the pass.
void StepParticleSystems() {
  static std::vector<ParticleSystem*> systems;  // kept from frame to frame: no allocation per pass
  // Iterates over a copy, since code run by a stop action may add to or remove from the live list.
  // The copy is shared between calls, so a pass must not start another one.
  systems.assign(Live().begin(), Live().end());
  const uint64_t changes = liveChanges;
  const uint64_t newest = lastSerial;
  for (ParticleSystem* ps : systems) {
    // The search comes first because a destroyed system's pointer must not be followed. The serial
    // then rules out a new system that was given the address of a destroyed one.
    if (liveChanges != changes &&
        (std::find(Live().begin(), Live().end(), ps) == Live().end() || ps->serial_ > newest))
      continue;
    // The system's own rest first: most systems rest, and the object's activation is further away.
    if (ps->Resting()) continue;
    const auto& m = ps->main();
    // The speed scales the step: a frame of 0.02 at speed 2 simulates 0.04, and a speed of 0
    // leaves the system standing still.
    const float dt = (m.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * m.simulationSpeed;
    if (dt <= 0 || !ps->awoken() || !ps->isActiveAndEnabled()) continue;
    ps->Simulate(dt);
  }
}
}  // namespace detail

}  // namespace engine
