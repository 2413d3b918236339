// Scrolls its renderer's main texture upward at `scrollSpeedY` texture heights per second of game time
// (water, a conveyor, a banner), on the renderer's own copy of its material. Off screen it waits.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"
#include "gameplay/PropVisibility.h"

namespace Gameplay {

class MovingOffset : public engine::Behaviour {
  MV_OBJECT(MovingOffset, engine::Behaviour, "Gameplay.MovingOffset")
 public:
  // The offset at a game time: the texture repeats, so only the fraction of a turn is kept, which keeps
  // its precision however long the game runs.
  engine::Vector2 OffsetAt(double time) const;

  // "scrollSpeedY", "rend".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float scrollSpeedY = 0.5f;
  engine::Ref<engine::Renderer> rend;
  PropVisibility visibility;
};

}  // namespace Gameplay
