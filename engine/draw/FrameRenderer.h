// One frame as the player sees it: every enabled camera, lowest depth first (a camera with a render texture
// draws into that texture; the others into the screen picture), then the canvases over the screen.
// Drawing happens only when a picture is asked for: a screenshot, a window frame, a capture.
#pragma once
#include <functional>
#include <string>

#include "engine/draw/RgbaImage.h"

namespace engine {

class Camera;
class RenderTexture;

class FrameRenderer {
 public:
  // A picture of the screen's size (Screen::width × height), rows from the top.
  static RgbaImage RenderScreen();
  static void RenderInto(RgbaImage& screen);
  // Draws what `camera` sees into `texture` (rows from the bottom, as render textures keep them).
  static void RenderToTexture(const Camera& camera, RenderTexture& texture);

  // Drawing laid over the screen after the canvases, by name (a platform's own screen, such as an advert
  // on show); an empty function removes it. Kept for the process, in name order.
  using Overlay = std::function<void(RgbaImage& screen)>;
  static void SetOverlay(const std::string& name, Overlay overlay);
};

}  // namespace engine
