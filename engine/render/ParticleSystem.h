// A particle system that keeps its particles as data: it emits them (over time while playing, in bursts,
// or on request), moves them by their velocity and gravity every frame, ages them and removes them at the
// end of their life, and lets game code read them back and write them. Nothing is drawn; a
// ParticleSystemRenderer beside it answers bounds and materials.
//
// The frame loop steps every active system once a frame, after LateUpdate, with the scaled frame time
// (unscaled when main.useUnscaledTime), times main.simulationSpeed. In one step the particles alive at its
// start age and move first (a particle made by Emit before the step moves a whole step); particles the
// system emits over time during the step are born at its end. Positions and velocities are in the
// simulation space: the system's own object space (Local) or the world (World).
//
// It is a behaviour so it follows its object: enabling it plays it when main.playOnAwake, disabling it
// stops and clears it. Random start values come from the system's own seeded stream.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MinMaxCurve.h"
#include "engine/util/Random.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
// At the end of their life particles are removed (Disabled), stay where they are until a new particle needs
// their place once the system is full (PauseUntilReplaced), or start their life again (LoopUntilReplaced).
enum class ParticleSystemRingBufferMode { Disabled = 0, PauseUntilReplaced = 1, LoopUntilReplaced = 2 };
// What happens to the object once a system that stopped has no particles left.
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };
enum class ParticleSystemShapeType { Sphere = 0, Box = 1 };

class ParticleSystem;
namespace detail {
// The frame loop's particle pass (engine/Engine.cpp).
void StepParticleSystems();
}  // namespace detail

class ParticleSystem : public Behaviour {
  MV_OBJECT(ParticleSystem, Behaviour, "Engine.ParticleSystem")
 public:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    float startLifetime = 1;
    float remainingLifetime = 1;  // 0 or less: dies at the next step
    Vector3 startSize3D{1, 1, 1};
    Color startColor = Color::White();
    uint32_t randomSeed = 0;  // the particle's own pick for the over-lifetime modules

    float startSize() const { return startSize3D.x; }
    void SetStartSize(float s) { startSize3D = {s, s, s}; }
    // Age over life, 0 at birth and 1 at the end.
    float NormalizedAge() const;
    // The start values after the system's size and colour over lifetime.
    Vector3 GetCurrentSize3D(const ParticleSystem& system) const;
    Color GetCurrentColor(const ParticleSystem& system) const;
  };

  // Overrides for Emit: what is set replaces the value the system would draw. A position or velocity is in
  // the simulation space; a set position skips the shape unless applyShapeToPosition (then it is added to
  // the shape's point).
  struct EmitParams {
    std::optional<Vector3> position;
    std::optional<Vector3> velocity;
    std::optional<float> startSize;
    std::optional<Vector3> startSize3D;
    std::optional<float> startLifetime;
    std::optional<Color> startColor;
    std::optional<float> rotation;
    std::optional<float> angularVelocity;
    bool applyShapeToPosition = false;
  };

  // Start values are evaluated at the system's time over its duration (0..1), with a random pick for the
  // two-value modes.
  struct MainModule {
    float duration = 5;  // seconds of one loop; at least 0.05
    bool loop = true;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    bool startSize3D = false;  // then startSizeX, Y and Z instead of startSize
    MinMaxCurve startSizeX = 1.f, startSizeY = 1.f, startSizeZ = 1.f;
    MinMaxGradient startColor;
    float gravityModifier = 0;  // times the engine's gravity
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemRingBufferMode ringBufferMode = ParticleSystemRingBufferMode::Disabled;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    void Fields(FieldVisitor& v);
  };

  struct Burst {
    float time = 0;  // seconds into each loop
    int count = 1;
    void Fields(FieldVisitor& v) { v("time", time)("count", count); }
  };

  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.f;  // particles per second, over the system's time (0..1)
    std::vector<Burst> bursts;
    void Fields(FieldVisitor& v) { v("enabled", enabled)("rateOverTime", rateOverTime)("bursts", bursts); }
  };

  // Where emitted particles start and where they head. Off: at the origin, along the local forward axis.
  // Sphere: anywhere inside the radius, heading away from the centre. Box: anywhere inside the box of
  // `scale` around the origin, along forward.
  struct ShapeModule {
    bool enabled = false;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Sphere;
    float radius = 1;
    Vector3 scale{1, 1, 1};
    void Fields(FieldVisitor& v) {
      v("enabled", enabled)("shapeType", shapeType)("radius", radius)("scale", scale);
    }
  };

  // Multipliers over a particle's life (0..1), with the particle's own random pick.
  struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color;
    void Fields(FieldVisitor& v) { v("enabled", enabled)("color", color); }
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size = 1.f;
    void Fields(FieldVisitor& v) { v("enabled", enabled)("size", size); }
  };

  ParticleSystem();
  ~ParticleSystem() override;

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }
  EmissionModule& emission() { return emission_; }
  ShapeModule& shape() { return shape_; }
  ColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }
  const ColorOverLifetimeModule& colorOverLifetime() const { return colorOverLifetime_; }
  SizeOverLifetimeModule& sizeOverLifetime() { return sizeOverLifetime_; }
  const SizeOverLifetimeModule& sizeOverLifetime() const { return sizeOverLifetime_; }

  // The random stream restarts from randomSeed at each Play from a stop, or from a seed drawn from the
  // engine's shared generator when useAutoRandomSeed.
  uint32_t randomSeed() const { return randomSeed_; }
  void SetRandomSeed(uint32_t seed) { randomSeed_ = seed; }
  bool useAutoRandomSeed() const { return useAutoRandomSeed_; }
  void SetUseAutoRandomSeed(bool on) { useAutoRandomSeed_ = on; }

  // --- Playback. The withChildren forms also act on every system below this object.
  // From a stop: time 0, emission starts; paused: resumes; playing: nothing.
  void Play(bool withChildren = true);
  // Emission ends; particles live out their lives unless the behaviour clears them.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  // Nothing moves, ages or emits until Play.
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  // Particles left, or more to come.
  bool IsAlive(bool withChildren = true) const;
  float time() const { return time_; }  // seconds into the current loop

  // --- Particles on request, at once, in any state; beyond maxParticles they are dropped (or replace the
  // oldest with a ring buffer).
  void Emit(int count);
  void Emit(const EmitParams& params, int count);

  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Copies particles from `offset` on into out[0..]: at most `size` and out.size(); returns how many.
  int GetParticles(std::vector<Particle>& out) const;
  int GetParticles(std::vector<Particle>& out, int size, int offset = 0) const;
  // The particles become in[0..size).
  void SetParticles(const std::vector<Particle>& in) { SetParticles(in, static_cast<int>(in.size())); }
  void SetParticles(const std::vector<Particle>& in, int size);
  // Overwrites particles [offset, offset + size) with in[0..size), adding those past the end (up to
  // maxParticles); particles outside that range stay.
  void SetParticles(const std::vector<Particle>& in, int size, int offset);

  // The engine's gravity the modifier scales.
  static constexpr Vector3 kGravity{0, -9.81f, 0};

  // "main", "emission", "shape", "colorOverLifetime", "sizeOverLifetime", "randomSeed", "useAutoRandomSeed".
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  friend void detail::StepParticleSystems();
  template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
  void Simulate(float dt);
  bool Resting() const;  // no work in any step: paused, or nothing alive, to emit or due
  void EmitOne(const EmitParams* params);
  void Restart();
  void EnsureSeeded();
  float Draw(const MinMaxCurve& c, float t);
  Color Draw(const MinMaxGradient& g, float t);
  float Pick() { return random_.Value(); }

  MainModule main_;
  EmissionModule emission_;
  ShapeModule shape_;
  ColorOverLifetimeModule colorOverLifetime_;
  SizeOverLifetimeModule sizeOverLifetime_;
  uint32_t randomSeed_ = 0;
  bool useAutoRandomSeed_ = true;

  State state_ = State::Stopped;
  bool playingBeforePause_ = false;
  bool emitting_ = false;
  bool stopActionPending_ = false;  // emission ended: the stop action runs once the last particle is gone
  bool seeded_ = false;
  float time_ = 0;
  float rateCarry_ = 0;  // the fraction of a particle owed to the next step
  RandomSource random_;
  std::vector<Particle> particles_;
  uint64_t serial_;  // order of making, across all systems
};

}  // namespace engine
