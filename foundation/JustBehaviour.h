// A persistent scene service that hosts routines for plain objects and relays the application's
// visibility (focus and pause) and end.
#pragma once
#include "foundation/Event.h"
#include "foundation/SingletonBehaviour.h"

namespace Common {

class JustBehaviour : public SingletonBehaviour<JustBehaviour> {
  MV_OBJECT(JustBehaviour, engine::Behaviour, "Common.JustBehaviour")
 public:
  EventOf<JustBehaviour, bool> OnApplicationVisible;
  EventOf<JustBehaviour> OnApplicationDie;

 protected:
  void OnApplicationFocus(bool focused) override { OnApplicationVisible.Invoke(focused); }
  void OnApplicationPause(bool paused) override { OnApplicationVisible.Invoke(!paused); }
  void OnApplicationQuit() override {
    SingletonBehaviour::OnApplicationQuit();
    OnApplicationDie.Invoke();
  }
};

}  // namespace Common
