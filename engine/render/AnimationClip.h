// A clip for the legacy clip player: a length, a wrap mode, events at chosen times, and float curves that
// drive fields of components under the animated object. A curve names its target the way the editor
// does: a child path from the animated object ("" for itself, "Arm/Hand" further down), a component type
// ("Engine.Transform", "Gameplay.BuildingFinalization") and a field from that class's field declaration
// ("cameraAltitudeNormalized", "position.y"; "enabled" switches a behaviour or renderer; the type
// "Engine.GameObject" with "active" switches the object).
//
// File form: {"type": "Engine.AnimationClip", "name": .., "length": 2, "wrapMode": 2,
//   "events": [{"time": 1, "functionName": "OnHit", "stringParameter": .., "floatParameter": ..,
//               "intParameter": ..}],
//   "curves": [{"path": "", "type": "Engine.Transform", "property": "position.y", "curve": {"keys": [..]}}]}
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/AnimationCurve.h"

namespace engine {

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
  void Fields(FieldVisitor& v) {
    v("time", time)("functionName", functionName)("stringParameter", stringParameter);
    v("floatParameter", floatParameter)("intParameter", intParameter);
  }
};

struct AnimationCurveBinding {
  std::string path;
  std::string type;
  std::string property;
  AnimationCurve curve;
  void Fields(FieldVisitor& v) { v("path", path)("type", type)("property", property)("curve", curve); }
};

class AnimationClip : public DataAsset {
  MV_OBJECT(AnimationClip, DataAsset, "Engine.AnimationClip")
 public:
  // The length set for the clip; without one, the time of the last key of its curves.
  float length() const;
  void SetLength(float seconds) {
    length_ = seconds;
    Edited();
  }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) {
    wrapMode_ = m;
    Edited();
  }

  // Events stay sorted by time.
  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(const AnimationEvent& e);
  void SetEvents(std::vector<AnimationEvent> events);

  const std::vector<AnimationCurveBinding>& curves() const { return curves_; }
  // Replaces the curve of the same target, or adds it.
  void SetCurve(const std::string& path, const std::string& type, const std::string& property,
                AnimationCurve curve);
  void ClearCurves() {
    curves_.clear();
    ++revision_;
    Edited();
  }
  // Grows whenever the curves change: players keep what they bound to the curves until then.
  unsigned revision() const { return revision_; }

  // Applies every curve at `time` (not wrapped) to the objects under `root`, as a player would.
  void SampleAnimation(GameObject* root, float time) const;

  void Fields(FieldVisitor& v) override;
  ~AnimationClip() override { Edited(); }

 private:
  static void Edited();
  void SortEvents();
  float length_ = 0;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<AnimationEvent> events_;
  std::vector<AnimationCurveBinding> curves_;
  unsigned revision_ = 0;
};

namespace detail {
// Counts every change a clip player's samples could follow, to clips, players and their states: a player
// that found its frames could change nothing keeps that finding while the count stands.
uint64_t& AnimationEdits();

// One curve's target, found once: the object it writes and how, so that applying a value is a direct,
// typed write (a transform's position, scale or Euler angles, an object's active flag, a switch). Any
// other field goes through the class's field declaration. Valid while the hierarchy is unchanged
// (WorldAccess::HierarchyEpoch) and its target lives.
struct BoundCurve {
  enum class Kind { Missing, Active, EnabledBehaviour, EnabledRenderer, Position, Scale, EulerAngles, Field };
  Kind kind = Kind::Missing;
  Ref<Object> target;      // the game object for Active, else the component
  int index = 0;           // the vector's component written
  std::string field, sub;  // Field only: the declared field and its component ("" for a number)
  unsigned epoch = 0;

  bool IsValid() const;
  // Both write the same value of the same object.
  bool SameTarget(const BoundCurve& other) const;
};
BoundCurve BindCurve(GameObject* root, const AnimationCurveBinding& binding);
// Writes one value through a bound curve; returns the component (or object) written to, or null.
Object* ApplyBound(const BoundCurve& bound, float value);
// Writes one animated value into the target the binding names under `root`; returns the component (or
// object) written to, or null when the binding names nothing there.
Object* ApplyAnimatedValue(GameObject* root, const AnimationCurveBinding& binding, float value);
}  // namespace detail

}  // namespace engine
