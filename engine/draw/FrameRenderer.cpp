/*
 * Builds a frame by running the cameras in list order, then the canvases, then the named overlays,
 * all on one picture. Cameras with a target texture are drawn into a picture of their own and
 * copied to that texture, leaving the screen untouched.
 */
#include "engine/draw/FrameRenderer.h"

#include <map>

#include "engine/draw/CanvasRenderer.h"
#include "engine/draw/SceneView.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Screen.h"

namespace engine {

void FrameRenderer::RenderToTexture(const Camera& camera, RenderTexture& texture) {
  RgbaImage picture(texture.width(), texture.height(), {0, 0, 0, 255});
  if (picture.empty()) return;
  DepthBuffer depth;
  SceneView::Draw(camera, picture, depth);
  auto& px = texture.pixels();
  if (px.size() < static_cast<size_t>(picture.width()) * picture.height() * 4) return;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // The picture starts at the top and the texture at the bottom, so rows are flipped: at
      // height 4, texture row 0 takes picture row 3.
      Rgba8 p = picture.At(x, picture.height() - 1 - y);
      uint8_t* d = &px[(static_cast<size_t>(y) * picture.width() + x) * 4];
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
      d[3] = p.a;
    }
}

namespace {
std::map<std::string, FrameRenderer::Overlay>& Overlays() {
  static std::map<std::string, FrameRenderer::Overlay> overlays;
  return overlays;
}
}  // namespace

void FrameRenderer::SetOverlay(const std::string& name, Overlay overlay) {
  if (overlay)
    Overlays()[name] = std::move(overlay);
  else
    Overlays().erase(name);
}

void FrameRenderer::RenderInto(RgbaImage& screen) {
  screen.Fill({0, 0, 0, 255});
  // One buffer serves all the screen cameras; SceneView::Draw clears it each time, so a later
  // camera covers earlier ones whatever their depths.
  DepthBuffer depth;
  for (Camera* camera : Camera::allCameras()) {
    if (RenderTexture* target = camera->targetTexture()) {
      RenderToTexture(*camera, *target);
      continue;
    }
    SceneView::Draw(*camera, screen, depth);
  }
  CanvasRenderer::Draw(screen);
  for (auto& [name, overlay] : Overlays()) overlay(screen);
}

RgbaImage FrameRenderer::RenderScreen() {
  RgbaImage screen(Screen::width(), Screen::height(), {0, 0, 0, 255});
  RenderInto(screen);
  return screen;
}

}  // namespace engine
