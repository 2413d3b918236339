// A texture a camera draws into: width x height RGBA pixels (8 bits a channel, rows from the bottom up)
// and the depth buffer's bit count. Made at run time and owned by the engine until Destroy or the world
// is reset. Pixels start transparent black; drawing into them is the software renderer's business.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class RenderTexture : public DataAsset {
  MV_OBJECT(RenderTexture, DataAsset, "Engine.RenderTexture")
 public:
  // Sizes below one pixel are raised to one; a negative depth is taken as none.
  static RenderTexture* Create(int width, int height, int depthBits = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  // width x height x 4 bytes, pixel (x, y) at (y * width + x) * 4.
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Color GetPixel(int x, int y) const;    // clear outside the texture
  void SetPixel(int x, int y, Color c);  // ignored outside the texture; channels clamped to 0..1

  // "width", "height", "depth" for textures authored as assets.
  void Fields(FieldVisitor& v) override;

 private:
  void Allocate();
  int width_ = 1, height_ = 1, depth_ = 0;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(4, 0);
};

}  // namespace engine
