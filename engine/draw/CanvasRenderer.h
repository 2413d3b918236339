// The canvas pass: every root canvas, lowest sorting order first, and in each its graphics in hierarchy
// order (a nested canvas that overrides the sorting draws in its own order). Each graphic's mesh goes
// through its transform to screen pixels, faded by the canvas groups above it and cut to the clip rects
// above it; images draw their sprite (a placeholder when it is missing), raw images their texture, and
// texts their glyphs from the atlas.
#pragma once
#include "engine/draw/RgbaImage.h"

namespace engine {

class Graphic;

class CanvasRenderer {
 public:
  // Draws over `screen`, a picture of the screen's size (bottom row = screen y 0).
  static void Draw(RgbaImage& screen);
  static void DrawGraphic(RgbaImage& screen, Graphic& graphic);
};

}  // namespace engine
