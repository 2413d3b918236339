// A phone's screen to simulate: its size, safe area and display cutouts in pixels from the lower-left
// corner, read from a short text so the command line or a setting can give it:
//   WIDTHxHEIGHT[,safe=X:Y:W:H][,cutout=X:Y:W:H]...      e.g.
//   1080x2340,safe=0:60:1080:2160,cutout=440:2250:200:90
// Without a safe area the whole screen is safe. Reading is strict: anything malformed, empty or outside
// the screen is refused with the reason, and nothing is applied.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ScreenProfile {
  static constexpr int kMaxSide = 16384;
  static constexpr size_t kMaxCutouts = 8;

  int width = 0;
  int height = 0;
  std::optional<Rect> safeArea;
  std::vector<Rect> cutouts;

  // Fills `out`; answers what is wrong with the text, or an empty text when it is good.
  static std::string Parse(std::string_view text, ScreenProfile& out);
  // The same phone on a screen of another size (a window), every rectangle scaled with it.
  ScreenProfile ScaledTo(int newWidth, int newHeight) const;
  // Makes it the current screen.
  void Apply() const;
};

}  // namespace engine
