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

void GlyphAtlas::AppendText(const FontPair& font, const TextLayoutResult& layout, Vector2 origin, float scale,
                            Color tint, std::vector<DrawVertex>& vertices, std::vector<uint32_t>& indices) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const size_t firstVertex = vertices.size(), firstIndex = indices.size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const uint32_t generation = generation_;
    for (const PlacedGlyph& pg : layout.glyphs) {
      int px = static_cast<int>(std::lround(pg.ch.size * scale));
      if (px <= 0 || px > 512) continue;
      const Glyph& g = Get(font.Face(pg.ch.bold), pg.ch.code, px);
      if (g.width == 0) continue;
      float penX = std::round(origin.x + pg.position.x * scale);
      float penY = std::round(origin.y + pg.position.y * scale);
      float x0 = penX + g.left, y0 = penY - g.top, x1 = x0 + g.width, y1 = y0 + g.height;
      float w = static_cast<float>(image_.width()), h = static_cast<float>(image_.height());
      Vector2 uv0{g.x / w, g.y / h}, uv1{(g.x + g.width) / w, (g.y + g.height) / h};
      Rgba8 c = Rgba8::From(pg.ch.color * tint);
      auto base = static_cast<uint32_t>(vertices.size());
      vertices.push_back({{x0, y0}, c, uv0});
      vertices.push_back({{x1, y0}, c, {uv1.x, uv0.y}});
      vertices.push_back({{x1, y1}, c, uv1});
      vertices.push_back({{x0, y1}, c, {uv0.x, uv1.y}});
      indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    if (generation == generation_) return;
    // The atlas started over half way: the earlier cells are gone, so build the label again.
    vertices.resize(firstVertex);
    indices.resize(firstIndex);
  }
}

}  // namespace engine
