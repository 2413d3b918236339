/*
 * Paints the UI into an image on the CPU. Draw gathers the graphics under each active root canvas,
 * sorts them and passes them one by one to DrawGraphic, which settles fade, clip and texture, maps
 * the mesh to pixels and rasterizes it. Text takes its own path: DrawText builds a quad per glyph
 * from the text's layout instead of using the mesh. Glyph images live in one atlas kept between
 * draws, so its generation has to be watched while quads are built.
 */
#include "engine/draw/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/draw/FontFace.h"
#include "engine/draw/GlyphAtlas.h"
#include "engine/draw/Rasterizer.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

GlyphAtlas& Atlas() {
  static GlyphAtlas atlas(1024);
  return atlas;
}

// Screen point (y up) of a point in the graphic's local space.
struct ToScreen {
  // Only a world-space canvas with a camera is projected; otherwise world x and y already count as
  // screen pixels. The result is flipped to rows counted from the top: with height 600, y 100
  // becomes 500.
  const Transform* transform;
  const Canvas* canvas;
  float height;
  Vector2 operator()(Vector3 local) const {
    Vector3 world = transform->TransformPoint(local);
    Vector2 s{world.x, world.y};
    if (canvas && canvas->renderMode() == Canvas::RenderMode::WorldSpace && canvas->worldCamera())
      s = RectTransformUtility::WorldToScreenPoint(canvas->worldCamera(), world);
    return {s.x, height - s.y};
  }
};

// Flipping y swaps the edges: at height 600, a rect from y 100 to 300 covers rows 300 to 500. The
// negated tests also turn a NaN size into the empty rect, which DrawGraphic takes as nothing to
// draw.
PixelRect ClipOf(const GameObject* go, float height) {
  Rect r = RectMask2D::ClipRect(go);
  if (!(r.width > 0) || !(r.height > 0)) return {};
  return {static_cast<int>(std::lround(r.xMin())), static_cast<int>(std::lround(height - r.yMax())),
          static_cast<int>(std::lround(r.xMax())), static_cast<int>(std::lround(height - r.yMin()))};
}

void DrawText(RgbaImage& screen, Text& text, const ToScreen& map, const DrawState& base, float alpha) {
  const FontPair* font = FontFiles::Default();
  auto* rt = text.rectTransform();
  if (!font || !rt) return;
  Rect r = rt->rect();
  Text::Layout l = text.CurrentLayout();
  // Pixels per UI unit along x: glyphs are drawn at that many pixels per point of size.
  Vector2 o = map({0, 0, 0}), ex = map({1, 0, 0});
  // The length of the mapped unit vector, not its x difference, so rotated text keeps its size.
  float scale = std::hypot(ex.x - o.x, ex.y - o.y);
  if (!(scale > 0) || !std::isfinite(scale)) return;
  GlyphAtlas& atlas = Atlas();
  std::vector<DrawVertex> verts;
  std::vector<uint32_t> idx;
  // Atlas coordinates stored before a generation change may no longer match the image, so all
  // quads are built again, at most once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    verts.clear();
    idx.clear();
    const uint32_t generation = atlas.generation();
    // The quotient by 3 picks the row and the remainder the column: 5 is middle right.
    int a = static_cast<int>(text.alignment());
    // The same placement as the text's own mesh: lines from the top, each aligned in the rect.
    float top = a / 3 == 0 ? r.yMax() : a / 3 == 1 ? r.center().y + l.height / 2 : r.yMin() + l.height;
    float y = top;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      const Text::Line& line = l.lines[i];
      float h = line.ascent + line.descent;
      // Only the spacing beyond one line height is added here: with h 20 and spacing 1.5, 10 here
      // and 20 at the loop's end make 30.
      if (i > 0) y -= h * (text.lineSpacing() - 1);
      float x = a % 3 == 0 ? r.xMin() : a % 3 == 1 ? r.center().x - line.width / 2 : r.xMax() - line.width;
      float baseline = y - line.ascent;
      for (const Text::Run& run : line.runs) {
        Color c = run.color * text.color();
        c.a *= alpha;
        Rgba8 col = Rgba8::From(c);
        int px = static_cast<int>(std::lround(run.size * scale));
        for (char32_t cp : DecodeUtf8(run.text)) {
          // Advances stay in UI units at the unrounded size, so rounding px does not make the line
          // drift from its measured width.
          float adv = font->StyledAdvance(cp, run.size, run.bold);
          // A glyph outside this size range is not drawn, but the pen still moves past it.
          if (px > 0 && px <= 512) {
            const GlyphAtlas::Glyph& g = atlas.Get(font->Face(run.bold), cp, px);
            if (g.width > 0) {
              Vector2 pen = map({x, baseline, 0});
              // Whole-pixel corners keep one atlas texel on one screen pixel.
              float x0 = std::round(pen.x) + g.left, y0 = std::round(pen.y) - g.top;
              float x1 = x0 + g.width, y1 = y0 + g.height;
              float w = static_cast<float>(atlas.image().width()),
                    ht = static_cast<float>(atlas.image().height());
              Vector2 uv0{g.x / w, g.y / ht}, uv1{(g.x + g.width) / w, (g.y + g.height) / ht};
              auto b = static_cast<uint32_t>(verts.size());
              verts.push_back({{x0, y0}, col, uv0});
              verts.push_back({{x1, y0}, col, {uv1.x, uv0.y}});
              verts.push_back({{x1, y1}, col, uv1});
              verts.push_back({{x0, y1}, col, {uv0.x, uv1.y}});
              idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
            }
          }
          x += adv;
        }
      }
      y -= h;
    }
    if (generation == atlas.generation()) break;
  }
  DrawState st = base;
  st.texture = &atlas.image();
  DrawTriangles(screen, verts, idx, st);
}

// Parents come before their children. An inactive object ends its branch, while a disabled graphic
// is only left out itself and its children are still visited.
void Collect(Transform* t, std::vector<Graphic*>& out) {
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  for (Graphic* g : t->gameObject()->GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back(g);
  for (Transform* c : t->children()) Collect(c, out);
}

}  // namespace

void CanvasRenderer::DrawGraphic(RgbaImage& screen, Graphic& g) {
  Canvas* canvas = Canvas::Of(g.gameObject());
  const float height = static_cast<float>(screen.height());
  ToScreen map{g.transform(), canvas, height};
  float alpha = CanvasGroup::Alpha(g.gameObject());
  if (!(alpha > 0)) return;
  DrawState st;
  st.clip = ClipOf(g.gameObject(), height);
  if (st.clip.empty()) return;
  if (auto* text = dynamic_cast<Text*>(&g)) {
    DrawText(screen, *text, map, st, alpha);
    return;
  }
  // The mesh is rebuilt only when marked dirty.
  const VertexHelper& mesh = g.verticesDirty() ? g.Rebuild() : g.mesh();
  // Declared out here because st.texture may point to it until DrawTriangles returns.
  RgbaImage rawTexture;
  if (auto* image = dynamic_cast<Image*>(&g); image && image->sprite()) {
    const SpriteInfo* sprite = SpriteLibrary::Find(image->sprite());
    st.texture = sprite ? sprite->image : &SpriteLibrary::Placeholder();
  } else if (auto* raw = dynamic_cast<RawImage*>(&g); raw && raw->texture()) {
    if (const SpriteInfo* s = SpriteLibrary::Find(raw->texture())) {
      st.texture = s->image;
    } else {
      rawTexture = SpriteLibrary::FromRenderTexture(raw->texture());
      st.texture = rawTexture.empty() ? &SpriteLibrary::Placeholder() : &rawTexture;
    }
  }
  std::vector<DrawVertex> verts;
  verts.reserve(mesh.vertices().size());
  for (const UIVertex& v : mesh.vertices()) {
    Color c = v.color;
    // The group's fade goes into a copy, leaving the mesh's own colours intact for the next draw.
    c.a *= alpha;
    // Texture v counts from the bottom but image rows from the top, so 0.25 becomes 0.75.
    verts.push_back({map(v.position), Rgba8::From(c), {v.uv0.x, 1 - v.uv0.y}});
  }
  DrawTriangles(screen, verts, mesh.indices(), st);
}

void CanvasRenderer::Draw(RgbaImage& screen) {
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::allCanvases())
    if (c->isRootCanvas() && c->isActiveAndEnabled()) roots.push_back(c);
  // Stable, so canvases of equal order keep their order in the list.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  std::vector<Graphic*> graphics;
  for (Canvas* root : roots) Collect(root->transform(), graphics);
  // A nested canvas with its own sorting order moves its graphics to that order; the rest keep their
  // root's order and the hierarchy order.
  std::stable_sort(graphics.begin(), graphics.end(), [](Graphic* a, Graphic* b) {
    Canvas* ca = Canvas::Of(a->gameObject());
    Canvas* cb = Canvas::Of(b->gameObject());
    return (ca ? ca->sortingOrder() : 0) < (cb ? cb->sortingOrder() : 0);
  });
  for (Graphic* g : graphics) DrawGraphic(screen, *g);
}

}  // namespace engine
