/*
 * Computes the texture offset from absolute game time instead of adding to it, so a renderer that
 * was off screen resumes where it would have been.
 */
#include "gameplay/MovingOffset.h"

#include <cmath>

#include "engine/time/Time.h"

namespace Gameplay {

void MovingOffset::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("scrollSpeedY", scrollSpeedY)("rend", rend);
}

engine::Vector2 MovingOffset::OffsetAt(double time) const {
  const double turns = time * static_cast<double>(scrollSpeedY);
  // 10.25 s at speed 0.5 is 5.125 turns, offset 0.125; floor keeps a negative speed in range too,
  // -0.25 giving 0.75.
  const double fraction = std::isfinite(turns) ? turns - std::floor(turns) : 0.0;
  return {0, static_cast<float>(fraction)};
}

void MovingOffset::Awake() {
  if (!rend) rend = GetComponent<engine::Renderer>();
}

void MovingOffset::Update() {
  engine::Renderer* r = rend.get();
  if (!r || !visibility.Visible(transform())) return;
  if (engine::Material* own = r->material()) own->SetMainTextureOffset(OffsetAt(engine::Time::time()));
}

}  // namespace Gameplay
