// A behaviour bound to one state of the animator on its object: told when the animator enters that state
// and when it leaves it. Its "state" names the state; the hooks run whatever its own enabled switch says,
// as the state machine, not the frame loop, calls them.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class Animator;

class StateMachineBehaviour : public Behaviour {
  MV_OBJECT(StateMachineBehaviour, Behaviour, "Engine.StateMachineBehaviour")
 public:
  const std::string& stateName() const { return stateName_; }
  void SetStateName(std::string name) { stateName_ = std::move(name); }

  virtual void OnStateEnter(Animator& /*animator*/) {}
  virtual void OnStateExit(Animator& /*animator*/) {}

  // "state".
  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v("state", stateName_);
  }

 private:
  std::string stateName_;
};

}  // namespace engine
