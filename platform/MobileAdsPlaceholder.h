// What the local mediation service shows for an advert on screen: a plain dark page over the game with
// the advert's kind and the seconds it has left. Drawn over every frame picture (window and screenshots)
// while an advert shows; nothing otherwise.
#pragma once
#include "engine/draw/RgbaImage.h"

namespace Platform {

class MobileAdsPlaceholder {
 public:
  // Registers the drawing with the frame renderer; once per process.
  static void Install();
  static void Draw(engine::RgbaImage& screen);
};

}  // namespace Platform
