// The animation state machine's face as game code sees it: named parameters (bools, integers, floats and
// triggers) that the game sets and reads, a playback speed, and the enabled switch. Clips are not
// simulated. States are: a trigger that names one of the listed states moves there (from any state) at the
// animator's next update and is used up, telling the state behaviours on the object as the old state is
// left and the new one entered; any other trigger stays set until it is reset. In place of clips, a bool
// may show an object of the animated tree while it is true (or while it is false).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

class Animator : public Behaviour {
  MV_OBJECT(Animator, Behaviour, "Engine.Animator")
 public:
  // An object shown exactly while the bool `parameter` is `shownWhen`.
  struct BoolShow {
    std::string parameter;
    Ref<GameObject> target;
    bool shownWhen = true;
    void Fields(FieldVisitor& v) { v("parameter", parameter)("target", target)("shownWhen", shownWhen); }
  };

  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v) { ints_[name] = v; }
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
  // The last trigger set and not reset since, empty when none.
  const std::string& lastTrigger() const { return lastTrigger_; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // ---- States
  const std::vector<std::string>& states() const { return states_; }
  void SetStates(std::vector<std::string> states, std::string defaultState = {});
  // Empty until the first update entered the default state (the first listed when none is named).
  const std::string& currentState() const { return current_; }
  // Leaves the current state and enters `state` now; an unlisted name is logged and changes nothing.
  void Play(const std::string& state);

  // "speed", "bools", "ints", "floats" (initial parameter values), "states", "defaultState", "boolShows".
  void Fields(FieldVisitor& v) override;

 protected:
  void Awake() override { ShowBools(); }
  void Update() override;

 private:
  void Enter(const std::string& state);
  void ShowBools();
  std::vector<BoolShow> boolShows_;
  std::vector<std::string> states_;
  std::string defaultState_;
  std::string current_;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> triggers_;
  std::string lastTrigger_;
  float speed_ = 1;
};

}  // namespace engine
