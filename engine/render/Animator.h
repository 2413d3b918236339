// The animation state machine's face as game code sees it: named parameters (bools, integers, floats and
// triggers) that the game sets and reads, a playback speed, and the enabled switch. States with clips are
// not simulated: a trigger stays set until it is reset, as it would until a transition took it.
#pragma once
#include <map>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class Animator : public Behaviour {
  MV_OBJECT(Animator, Behaviour, "Engine.Animator")
 public:
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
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

  // "speed", "bools", "ints", "floats" (initial parameter values).
  void Fields(FieldVisitor& v) override;

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> triggers_;
  std::string lastTrigger_;
  float speed_ = 1;
};

}  // namespace engine
