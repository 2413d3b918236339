// One buildable part of a building. It belongs to one element, holds a number of construction steps and
// shows them in its own way (laid bricks, a moving cut, a clip). The building hands it steps in build
// order; the part clamps and records them and shows them either at once (restoring, cheats) or animated,
// catching up faster the further behind the shown step is. Look-through asks it to hide, the camera for
// its bounds.
#pragma once
#include <cstdint>

#include "data/Element.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace Gameplay {

class Buildable : public engine::Behaviour {
  MV_OBJECT(Buildable, engine::Behaviour, "Gameplay.Buildable")
 public:
  // Look-through may hide the exterior parts of the focused building; interior parts stay.
  enum class PlacementType : int32_t { Interior = 0, Exterior = 1 };

  // The share of the gap the catch-up closes per second of frame time.
  static constexpr float kCatchUpRate = 1.618034f;

  // --- Steps
  virtual int StepsCount() const = 0;
  int Step() const { return step_; }
  bool IsComplete() const { return step_ >= StepsCount(); }
  // Step / StepsCount; a part without steps counts as complete.
  float CompleteProgress() const;
  // Takes what fits (0 for a full part or steps <= 0) and shows it at once or animated; returns the steps
  // taken.
  int AddSteps(int steps, bool animated);
  // Sets the step absolutely (clamped), shown at once; the building's absolute set lowers steps with it.
  void SetStep(int step);
  // One more step, animated; 0 when full.
  int AddStep();

  // --- Look
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // World-space box of what the part shows when built.
  virtual engine::Bounds GetBounds() const = 0;

  Data::Element* Element() const { return element.get(); }
  engine::Color Color() const { return color; }
  PlacementType Placement() const { return placement; }
  // The property block of the part's tint, shared by every part of a nearly equal colour.
  const engine::MaterialPropertyBlock& GetPropertyBlock() const;

  // "element", "color", "placement".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  // Shows `step`: at once, or as one animated move of the catch-up.
  virtual void OnStep(int step, bool animated) = 0;
  int CurrentAnimationStep() const { return currentAnimationStep; }
  // Routines need an active object; an inactive part shows its steps at once instead.
  bool CanAnimate() const;

 private:
  engine::Routine AnimateSteps();

  engine::Ref<Data::Element> element;
  engine::Color color{1, 0, 1, 1};
  PlacementType placement = PlacementType::Interior;
  int step_ = 0;
  int currentAnimationStep = 0;
  engine::RoutineHandle animateStepsRoutine;
};

}  // namespace Gameplay
