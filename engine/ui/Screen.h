// The device screen in pixels. Headless runs have no display: the size is whatever the app or a test
// sets, a portrait phone of 1080 x 1920 until then, and back to that with every new world. The safe area
// (the part not covered by notches and rounded corners), the display cutouts and the pixel density are
// set the same way; a new resolution resets the safe area to the whole screen and clears the cutouts.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Sizes below one pixel are raised to one so that aspect ratios stay finite.
  static void SetResolution(int width, int height);

  // In pixels from the lower-left corner.
  static Rect safeArea();
  // Kept within the screen.
  static void SetSafeArea(Rect area);
  static const std::vector<Rect>& cutouts();
  static void SetCutouts(std::vector<Rect> cutouts);
  // Dots per inch; 0 when unknown.
  static float dpi();
  static void SetDpi(float dpi);
};

}  // namespace engine
