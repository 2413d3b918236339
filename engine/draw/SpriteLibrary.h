// The pictures behind sprite and texture handles: PNG files at the sprite's resource path (the assets'
// Resources folder, else the source tree's), with the 9-slice borders listed in "Sprites/Borders.tsv".
// Decoded once per file and kept for the process; render textures are read fresh each time.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/draw/RgbaImage.h"

namespace engine {

struct SpriteInfo {
  const RgbaImage* image = nullptr;
  Vector4 border;  // left, bottom, right, top in pixels
};

class SpriteLibrary {
 public:
  // Null when the handle is null or its file is missing or unreadable (logged once per path).
  static const SpriteInfo* Find(const Object* sprite);
  static const SpriteInfo* Load(const std::string& resourcePath);
  // What a sprite that cannot be found draws as: a grey checker the graphic's colour tints.
  static const RgbaImage& Placeholder();
  // A render texture's pixels (rows from the bottom) as a picture (rows from the top).
  static RgbaImage FromRenderTexture(const Object* texture);
};

}  // namespace engine
