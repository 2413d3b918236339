// The device screen in pixels. Headless runs have no display: the size is whatever the app or a test
// sets, a portrait phone of 1080 x 1920 until then, and back to that with every new world.
#pragma once

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Sizes below one pixel are raised to one so that aspect ratios stay finite.
  static void SetResolution(int width, int height);
};

}  // namespace engine
