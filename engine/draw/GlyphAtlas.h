// Rendered glyphs packed into one picture (white, coverage in alpha) so a label draws as textured quads
// tinted by their colour. Glyphs are kept per face, code and pixel size; a full atlas starts over.
#pragma once
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/draw/FontFace.h"
#include "engine/draw/Rasterizer.h"
#include "engine/draw/RgbaImage.h"

namespace engine {

class GlyphAtlas {
 public:
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // the cell in the atlas
    int left = 0, top = 0;                    // from the pen point, y up
  };
  explicit GlyphAtlas(int side = 1024);

  const Glyph& Get(const FontFace& face, char32_t code, int pixelSize);
  const RgbaImage& image() const { return image_; }
  // Bumped each time the atlas starts over (cells from before are gone).
  uint32_t generation() const { return generation_; }

 private:
  void Reset();
  RgbaImage image_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  uint32_t generation_ = 0;
  std::map<std::tuple<const FontFace*, char32_t, int>, Glyph> glyphs_;
};

}  // namespace engine
