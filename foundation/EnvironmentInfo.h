// A building's ground and sky colours, applied to the sky material and the scene's fog; the fog takes
// the ground colour so the horizon melts into the ground.
#pragma once
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Common {

struct EnvironmentInfo {
  engine::Color GroundColor = engine::Color::White();
  engine::Color SkyColor = engine::Color::White();

  engine::Color FogColor() const { return GroundColor; }

  // Sets the sky material's "_Color1" (ground) and "_Color2" (sky) when one is given, and the fog colour
  // in every case.
  void Apply(engine::Material* skyMaterial) const;

  bool operator==(const EnvironmentInfo&) const = default;
  void Fields(engine::FieldVisitor& v) { v("GroundColor", GroundColor)("SkyColor", SkyColor); }
};

}  // namespace Common
