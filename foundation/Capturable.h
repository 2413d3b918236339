// Live pictures of part of the scene for the UI: a `Capturable` keeps its camera switched off until a
// capture asks it to draw into a render texture of a chosen size; disposing the capture switches the
// camera off again and frees the texture.
#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"

namespace Common {

class Capturable : public engine::Behaviour {
  MV_OBJECT(Capturable, engine::Behaviour, "Common.Capturable")
 public:
  class Capture {
   public:
    // Draws `camera` into a new width × height texture, unless the camera already draws into one.
    Capture(engine::Camera* camera, int width, int height);
    ~Capture() { Dispose(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // The texture this capture made; null when the camera had a target of its own, or nothing could be
    // captured.
    engine::RenderTexture* Texture() const { return texture_.get(); }
    engine::Camera* camera() const { return camera_.get(); }
    void Dispose();

   private:
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::RenderTexture> texture_;
  };

  engine::Camera* camera() const { return camera_.get(); }
  void SetCamera(engine::Camera* c) { camera_ = c; }

  std::unique_ptr<Capture> GetCapture(engine::Vector2Int resolution);
  // Sized by the rectangle's world size times `sampleRatio`.
  std::unique_ptr<Capture> GetCapture(const engine::RectTransform* rect, float sampleRatio);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Camera> camera_;
};

}  // namespace Common
