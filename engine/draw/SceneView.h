// The scene as a camera sees it, drawn plainly: a sky running from the environment's ground colour at the
// bottom to its sky colour at the top (the skybox material's "_Color1" and "_Color2"; the camera's
// background colour without one), then every enabled renderer's world box as a shaded, depth-tested box in
// its material colour, faded into the fog colour with distance while fog is on.
#pragma once
#include "engine/draw/Rasterizer.h"
#include "engine/draw/RgbaImage.h"

namespace engine {

class Camera;

class SceneView {
 public:
  // Draws into the camera's part of `target`, which stands for the camera's target (a render texture of
  // the same size, or the screen); `depth` is resized to the picture when it differs.
  static void Draw(const Camera& camera, RgbaImage& target, DepthBuffer& depth);
  // Linear fog: none at `kFogStart` world units, all fog at `kFogEnd`.
  static constexpr float kFogStart = 0, kFogEnd = 300;
};

}  // namespace engine
