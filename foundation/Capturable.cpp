/*
 * A capture borrows the camera and owns the texture it draws into. Both GetCapture forms return an
 * object even when nothing could be captured, so callers must check Texture() for null. A set
 * `texture_` also marks that this capture switched the camera on, and only then does Dispose touch
 * the camera.
 */
#include "foundation/Capturable.h"

#include <cmath>

#include "engine/draw/RgbaImage.h"
#include "engine/io/Log.h"

namespace Common {

Capturable::Capture::Capture(engine::Camera* camera, int width, int height) : camera_(camera) {
  if (!camera) {
    engine::Log::Error("Capturable: there is no camera to capture");
    return;
  }
  // With `texture_` left null, disposing this capture cannot switch off a camera that draws for
  // someone else.
  if (camera->targetTexture()) return;
  if (width <= 0 || height <= 0 || width > engine::RgbaImage::kMaxSide ||
      height > engine::RgbaImage::kMaxSide) {
    engine::Log::Error("Capturable: cannot capture " + camera->gameObject()->name() + " into a " +
                       std::to_string(width) + "x" + std::to_string(height) + " texture");
    return;
  }
  texture_ = engine::RenderTexture::Create(width, height, 16);
  camera->SetTargetTexture(texture_.get());
  camera->SetEnabled(true);
}

void Capturable::Capture::Dispose() {
  engine::RenderTexture* texture = texture_.get();
  if (!texture) return;
  if (engine::Camera* camera = camera_.get()) {
    // The camera lets go of the texture before it is destroyed, so it is never left with a dead
    // target.
    camera->SetEnabled(false);
    camera->SetTargetTexture(nullptr);
  }
  // Cleared so that a second Dispose, such as the destructor's after an explicit call, returns
  // early.
  texture_ = nullptr;
  engine::Destroy(texture);
}

std::unique_ptr<Capturable::Capture> Capturable::GetCapture(engine::Vector2Int resolution) {
  return std::make_unique<Capture>(camera_.get(), resolution.x, resolution.y);
}

std::unique_ptr<Capturable::Capture> Capturable::GetCapture(const engine::RectTransform* rect,
                                                            float sampleRatio) {
  int w = 0, h = 0;
  if (rect && std::isfinite(sampleRatio)) {
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);  // lower-left, upper-left, upper-right, lower-right
    // Rounded down: a side 2.5 long at ratio 101 gives 252 pixels. A side that comes to less than
    // one pixel gives 0, which the constructor refuses, as it does the 0x0 left by a null
    // rectangle.
    w = static_cast<int>(std::floor(engine::Vector3::Distance(c[0], c[3]) * sampleRatio));
    h = static_cast<int>(std::floor(engine::Vector3::Distance(c[0], c[1]) * sampleRatio));
  }
  return std::make_unique<Capture>(camera_.get(), w, h);
}

void Capturable::Awake() {
  if (engine::Camera* c = camera_.get()) c->SetEnabled(false);
}

void Capturable::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("camera", camera_);
}

}  // namespace Common
