/*
 * Packs glyphs into one image in rows, left to right and top to bottom, rendering each on its
 * first request and answering later ones from the map. When no row is left, the whole atlas is
 * cleared, which ends every reference and cell handed out before; generation() tells callers so.
 */
#include "engine/draw/GlyphAtlas.h"

#include <cmath>

namespace engine {

GlyphAtlas::GlyphAtlas(int side) : image_(side, side, Rgba8{255, 255, 255, 0}) {}

void GlyphAtlas::Reset() {
  image_.Fill({255, 255, 255, 0});
  glyphs_.clear();
  penX_ = penY_ = rowHeight_ = 0;
  ++generation_;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const FontFace& face, char32_t code, int pixelSize) {
  auto key = std::make_tuple(&face, code, pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  GlyphBitmap bm = face.Render(code, pixelSize);
  Glyph g;
  g.left = bm.left;
  g.top = bm.top;
  const int pad = 1;  // a clear border so bilinear reads never pick up a neighbour
  if (bm.width > 0 && bm.height > 0 && bm.width + 2 * pad <= image_.width() &&
      bm.height + 2 * pad <= image_.height()) {
    if (penX_ + bm.width + 2 * pad > image_.width()) {
      penX_ = 0;
      penY_ += rowHeight_;
      rowHeight_ = 0;
    }
    if (penY_ + bm.height + 2 * pad > image_.height()) {
      // The pen is back at 0, 0 and the glyph is known to fit an empty atlas, so placement simply
      // goes on.
      Reset();
    }
    g.x = penX_ + pad;
    g.y = penY_ + pad;
    g.width = bm.width;
    g.height = bm.height;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x)
        image_.At(g.x + x, g.y + y).a = bm.coverage[static_cast<size_t>(y) * bm.width + x];
    penX_ += bm.width + 2 * pad;
    rowHeight_ = std::max(rowHeight_, bm.height + 2 * pad);
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
