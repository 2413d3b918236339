// Runs routines for plain objects and data assets, which cannot host them: on one persistent object.
#pragma once
#include "engine/time/Routine.h"
#include "foundation/SingletonBehaviour.h"

namespace Common {

class RoutineBehaviour : public SingletonBehaviour<RoutineBehaviour> {
  MV_OBJECT(RoutineBehaviour, engine::Behaviour, "Common.RoutineBehaviour")
 public:
  static engine::RoutineHandle Run(engine::Routine routine) {
    RoutineBehaviour* host = Instance();
    return host ? host->StartCoroutine(std::move(routine)) : engine::RoutineHandle{};
  }
};

// Shared waits, made once.
struct WaitFor {
  static inline const engine::WaitForFixedUpdate NextPhysicsStep{};
  static inline const engine::WaitForEndOfFrame EndOfFrame{};
  static inline const engine::WaitForSeconds Second{1.0};
};

}  // namespace Common
