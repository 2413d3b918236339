// The scene-wide rendering values of the rendering stand-in: fog (colour and the linear fog's start and
// end distances) and the skybox material. Reset with every new world.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings {
 public:
  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(Color color);
  static float fogStartDistance();
  static void SetFogStartDistance(float d);
  static float fogEndDistance();
  static void SetFogEndDistance(float d);
  static Material* skybox();  // null when none is set, or once it is gone
  static void SetSkybox(Material* material);
};

}  // namespace engine
