// Two colours for the editor's use; the code reads neither.
#pragma once
#include "engine/core/Behaviour.h"

namespace Common::UI {

class StateColors : public engine::Behaviour {
  MV_OBJECT(StateColors, engine::Behaviour, "Common.UI.StateColors")
 public:
  engine::Color colorA = engine::Color::Black();
  engine::Color colorB = engine::Color::White();
  void Fields(engine::FieldVisitor& v) override {
    engine::Behaviour::Fields(v);
    v("colorA", colorA)("colorB", colorB);
  }
};

}  // namespace Common::UI
