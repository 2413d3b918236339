/*
 * Turns an image's type and fill settings into vertices in the graphic's colour. OnPopulateMesh
 * tries the nine-slice first, uses the plain rectangle for other types except Filled, and
 * otherwise builds a partial quad or a radial shape. The setters store a value and mark the
 * graphic dirty, so the geometry changes at the next Rebuild.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/ShapeMesh.h"
#include "engine/draw/SpriteLibrary.h"

namespace engine {

void Image::SetSprite(NamedAsset* sprite) {
  if (sprite_.get() == sprite) return;
  sprite_ = sprite;
  SetAllDirty();
}
void Image::SetType(Type t) {
  type_ = t;
  SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  SetVerticesDirty();
}
void Image::SetFillAmount(float f) {
  // The finite check comes first because clamp passes NaN through. NaN and infinities become 0;
  // 1.7 becomes 1.
  f = std::isfinite(f) ? std::clamp(f, 0.f, 1.f) : 0.f;
  if (f == fillAmount_) return;
  fillAmount_ = f;
  SetVerticesDirty();
}
void Image::SetFillOrigin(int o) {
  fillOrigin_ = o;
  SetVerticesDirty();
}
void Image::SetFillClockwise(bool cw) {
  fillClockwise_ = cw;
  SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  auto append = [&](const ShapeMesh& m) {
    // Indices in `m` count from its own first vertex, so they are shifted by what `vh` already
    // holds: with 4 vertices there, index 2 becomes 6.
    int base = vh.currentVertCount();
    for (const ShapeVertex& v : m.vertices) vh.AddVert({v.position.x, v.position.y, 0}, v.color, v.uv);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      vh.AddTriangle(base + static_cast<int>(m.indices[i]), base + static_cast<int>(m.indices[i + 1]),
                     base + static_cast<int>(m.indices[i + 2]));
  };
  if (type_ == Type::Sliced) {
    // The sprite's borders keep their size (one sprite pixel to one UI unit); without borders the sprite
    // stretches whole.
    const SpriteInfo* s = SpriteLibrary::Find(sprite());
    // One border above zero is enough to slice. A sprite without an image or borders falls through
    // to the plain rectangle.
    if (s && s->image && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
      float w = static_cast<float>(s->image->width()), h = static_cast<float>(s->image->height());
      ShapeMesh m;
      // Dividing the pixel borders by the image size gives them in uv: 16 pixels of a 64 pixel
      // width is 0.25.
      m.AddSliced(r, {0, 0, 1, 1}, s->border,
                  {s->border.x / w, s->border.y / h, s->border.z / w, s->border.w / h}, color());
      append(m);
      return;
    }
  }
  if (type_ != Type::Filled) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Radial360) {
    // Swept over the rect's own square, so a quarter fills exactly one quadrant.
    ShapeMesh m;
    m.AddRadial360(r, {0, 0, 1, 1}, color(), fillAmount_, fillOrigin_, fillClockwise_);
    append(m);
    return;
  }
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    bool h = fillMethod_ == FillMethod::Horizontal;
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    // Only one edge moves. At 0.3, origin 1 raises the lower bound to 0.7, and another origin
    // lowers the upper bound to 0.3.
    if (h)
      (fillOrigin_ == 1 ? x0 : x1) = fillOrigin_ == 1 ? 1 - fillAmount_ : fillAmount_;
    else
      (fillOrigin_ == 1 ? y0 : y1) = fillOrigin_ == 1 ? 1 - fillAmount_ : fillAmount_;
    // Position and uv use the same fraction, so a partial fill crops the picture instead of
    // squeezing it.
    auto at = [&](float u, float v) {
      return UIVertex{{r.x + r.width * u, r.y + r.height * v, 0}, color(), {u, v}};
    };
    UIVertex q[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
    vh.AddQuad(q);
    return;
  }
  RadialFan(vh, r);
}

// A fan from the centre over the filled angle; radial 90 and 180 are drawn as the matching part of 360.
void Image::RadialFan(VertexHelper& vh, Rect r) {
  const float pi = 3.14159265358979f;
  // Angles run clockwise from straight down (origin Bottom); right, top and left follow round.
  float start = 0;
  switch (fillOrigin_) {
    case 1:
      start = 3 * pi / 2;
      break;
    case 2:
      start = pi;
      break;
    case 3:
      start = pi / 2;
      break;
    default:
      break;
  }
  // Radial90 and Radial180 replace this full-turn span with their own: Radial90 at 0.5 covers pi /
  // 4.
  float span = 2 * pi * fillAmount_;
  if (fillMethod_ == FillMethod::Radial180) span = pi * fillAmount_;
  if (fillMethod_ == FillMethod::Radial90) span = pi / 2 * fillAmount_;
  Vector2 c = r.center();
  auto point = [&](float a) {
    // Angle 0 points down and pi / 2 points left. The rim is an ellipse that touches the
    // rectangle's sides and leaves its corners empty.
    float x = -std::sin(a), y = -std::cos(a);
    float u = 0.5f + x / 2, v = 0.5f + y / 2;
    return UIVertex{{r.x + r.width * u, r.y + r.height * v, 0}, color(), {u, v}};
  };
  // A slice covers at most pi / 16, so a span of pi / 4 takes 4, and a tiny span still gets 1.
  int steps = std::max(1, static_cast<int>(std::ceil(span / (pi / 16))));
  int centre = vh.currentVertCount();
  vh.AddVert({{c.x, c.y, 0}, color(), {0.5f, 0.5f}});
  // The end is included because n slices need n + 1 rim points.
  for (int i = 0; i <= steps; ++i) {
    float a = span * static_cast<float>(i) / static_cast<float>(steps);
    vh.AddVert(point(fillClockwise_ ? start + a : start - a));
  }
  for (int i = 0; i < steps; ++i) vh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite_)("imageType", type_)("fillMethod", fillMethod_)("fillAmount", fillAmount_)(
      "fillOrigin", fillOrigin_)("fillClockwise", fillClockwise_)("preserveAspect", preserveAspect_);
  // Loading bypasses SetFillAmount, so the range is restored here; a non-finite value becomes a
  // full image, not the setter's 0.
  if (v.IsReading()) fillAmount_ = std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.f, 1.f) : 1.f;
}

}  // namespace engine
