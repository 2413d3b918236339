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
  void SetLength(float seconds) { length_ = seconds; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) { wrapMode_ = m; }

  // Events stay sorted by time.
  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(const AnimationEvent& e);
  void SetEvents(std::vector<AnimationEvent> events);

  const std::vector<AnimationCurveBinding>& curves() const { return curves_; }
  // Replaces the curve of the same target, or adds it.
  void SetCurve(const std::string& path, const std::string& type, const std::string& property,
                AnimationCurve curve);
  void ClearCurves() { curves_.clear(); }

  // Applies every curve at `time` (not wrapped) to the objects under `root`, as a player would.
  void SampleAnimation(GameObject* root, float time) const;

  void Fields(FieldVisitor& v) override;

 private:
  void SortEvents();
  float length_ = 0;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<AnimationEvent> events_;
  std::vector<AnimationCurveBinding> curves_;
};

namespace detail {
// Writes one animated value into the target the binding names under `root`; returns the component (or
// object) written to, or null when the binding names nothing there.
Object* ApplyAnimatedValue(GameObject* root, const AnimationCurveBinding& binding, float value);
}  // namespace detail

}  // namespace engine
