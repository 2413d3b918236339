/*
 * Draws one camera's view into a picture: first a vertical sky gradient, then each enabled
 * renderer as the box of its bounds. Every box face turned to the camera is shaded by its normal,
 * clipped in clip space, divided down to pixels, fogged per vertex and passed to DrawTriangles as
 * a fan. The depth buffer is reset on each call, so it settles overlaps within one camera only.
 */
#include "engine/draw/SceneView.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// A face corner before the perspective divide. Clipping has to happen at this stage, while w can
// still be zero or negative.
struct ClipVertex {
  Vector4 clip;
  float distance;  // from the camera, for the fog
  Vector2 uv;
};

// Keeps the part of a polygon where dot(plane, clip) >= 0.
std::vector<ClipVertex> ClipPolygon(const std::vector<ClipVertex>& in, Vector4 plane) {
  std::vector<ClipVertex> out;
  auto side = [&](const ClipVertex& v) {
    return plane.x * v.clip.x + plane.y * v.clip.y + plane.z * v.clip.z + plane.w * v.clip.w;
  };
  // Walks the edges a to b, wrapping from the last corner to the first. Corners inside are kept,
  // and each edge that crosses the plane adds its crossing point. The result stays convex for a
  // convex input, which the triangle fan in Draw relies on.
  for (size_t i = 0; i < in.size(); ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % in.size()];
    float sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) {
      // The two sides differ in sign, so the divisor is never 0. With sa = 3 and sb = -1, t is
      // 0.75, three quarters of the way to b.
      float t = sa / (sa - sb);
      ClipVertex m;
      m.clip = {a.clip.x + (b.clip.x - a.clip.x) * t, a.clip.y + (b.clip.y - a.clip.y) * t,
                a.clip.z + (b.clip.z - a.clip.z) * t, a.clip.w + (b.clip.w - a.clip.w) * t};
      m.distance = a.distance + (b.distance - a.distance) * t;
      m.uv = {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t};
      out.push_back(m);
    }
  }
  return out;
}

std::vector<Renderer*> EnabledRenderers() {
  std::vector<Renderer*> out;
  std::vector<Scene> scenes;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  for (const Scene& s : scenes)
    for (GameObject* root : s.GetRootGameObjects())
      for (Renderer* r : root->GetComponentsInChildren<Renderer>())
        if (r->enabled() && r->gameObject()->activeInHierarchy()) out.push_back(r);
  return out;
}

// Plain light grey stands in when there is neither a property block nor a material to take a
// colour from.
Color RendererColor(const Renderer& r) {
  Material* m = r.sharedMaterial();
  if (!r.HasPropertyBlock() && !m) return {0.8f, 0.8f, 0.8f, 1};
  Color c = r.EffectiveColor(Material::kColor);
  return c;
}

}  // namespace

void SceneView::Draw(const Camera& camera, RgbaImage& target, DepthBuffer& depth) {
  if (target.empty()) return;
  // A caller can pass a default-built buffer or reuse one from another target; it is resized here
  // when the sizes differ.
  if (depth.width() != target.width() || depth.height() != target.height())
    depth = DepthBuffer(target.width(), target.height());
  else
    depth.Clear();
  const float H = static_cast<float>(target.height());
  // The camera's rect in pixels from the lower-left, as rows from the top.
  Rect pr = camera.pixelRect();
  // Flips the y axis and rounds outwards so partly covered pixels count. On a 600-pixel-high
  // target, a rect from y 0 to 300 becomes rows 300 to 600.
  PixelRect area{static_cast<int>(std::floor(pr.xMin())), static_cast<int>(std::floor(H - pr.yMax())),
                 static_cast<int>(std::ceil(pr.xMax())), static_cast<int>(std::ceil(H - pr.yMin()))};
  area = area.Intersect(PixelRect::Of(target));
  if (area.empty() || pr.width <= 0 || pr.height <= 0) return;
  DrawState drawState;
  drawState.clip = area;

  // Sky.
  Color bottom = camera.backgroundColor(), top = bottom;
  // A skybox material replaces the camera's background colour, its two colours forming the bottom
  // and top of the gradient.
  if (Material* sky = RenderSettings::skybox()) {
    bottom = sky->GetColor("_Color1");
    top = sky->GetColor("_Color2");
  }
  bottom.a = top.a = 1;
  {
    Rgba8 b = Rgba8::From(bottom), t = Rgba8::From(top);
    float x0 = static_cast<float>(area.xMin), x1 = static_cast<float>(area.xMax);
    float y0 = static_cast<float>(area.yMin), y1 = static_cast<float>(area.yMax);
    std::array<DrawVertex, 4> v = {DrawVertex{{x0, y0}, t}, DrawVertex{{x1, y0}, t}, DrawVertex{{x1, y1}, b},
                                   DrawVertex{{x0, y1}, b}};
    std::array<uint32_t, 6> i = {0, 1, 2, 2, 3, 0};
    // Only the camera's own area is cleared, so what earlier cameras drew elsewhere stays.
    for (int y = area.yMin; y < area.yMax; ++y)
      for (int x = area.xMin; x < area.xMax; ++x) target.At(x, y) = {0, 0, 0, 255};
    DrawTriangles(target, v, i, drawState);
  }

  // Boxes.
  drawState.depth = &depth;
  // Kept apart from the projection because the fog needs distances in view space.
  const Matrix4x4 view = camera.worldToCameraMatrix();
  const Matrix4x4 viewProj = camera.projectionMatrix() * view;
  const bool fog = RenderSettings::fog();
  const Color fogColor = RenderSettings::fogColor();
  // Light from the upper left, in front: lit faces read as lit at any camera angle.
  const Vector3 light = Vector3{-0.45f, 0.8f, 0.4f}.Normalized();
  struct Face {
    Vector3 normal;
    std::array<int, 4> corners;  // into the corner list below, counter-clockwise seen from outside
  };
  // Corner k has x from bit 0, y from bit 1, z from bit 2 (0 min, 1 max).
  static const Face kFaces[6] = {{{1, 0, 0}, {1, 3, 7, 5}}, {{-1, 0, 0}, {0, 4, 6, 2}},
                                 {{0, 1, 0}, {2, 6, 7, 3}}, {{0, -1, 0}, {0, 1, 5, 4}},
                                 {{0, 0, 1}, {4, 5, 7, 6}}, {{0, 0, -1}, {0, 2, 3, 1}}};
  const Vector3 camPos = camera.transform()->position();
  const Vector3 camForward = camera.transform()->rotation() * Vector3{0, 0, 1};
  for (Renderer* r : EnabledRenderers()) {
    Bounds b = r->bounds();
    Vector3 mn = b.min(), mx = b.max();
    // A bound that is infinite or NaN would spoil every corner, so the whole box is skipped.
    if (!(std::isfinite(mn.x) && std::isfinite(mn.y) && std::isfinite(mn.z) && std::isfinite(mx.x) &&
          std::isfinite(mx.y) && std::isfinite(mx.z)))
      continue;
    Color base = RendererColor(*r);
    if (base.a <= 0) continue;
    // A main texture covers every face once, tiled and shifted by its placement (scale, offset).
    const SpriteInfo* texture = SpriteLibrary::Find(r->EffectiveTexture(Material::kMainTexture));
    Vector4 st = r->EffectiveTexturePlacement(Material::kMainTexture);
    // Only the fraction of an offset matters to a tiled texture, and keeps the fixed-point maths in range.
    st.z -= std::floor(st.z);
    st.w -= std::floor(st.w);
    // Checked after the floor, since an infinite offset has become NaN by then. Such a placement
    // falls back to one untiled copy.
    if (!(std::isfinite(st.x) && std::isfinite(st.y) && std::isfinite(st.z) && std::isfinite(st.w)))
      st = {1, 1, 0, 0};
    DrawState faceState = drawState;
    faceState.texture = texture ? texture->image : nullptr;
    faceState.repeat = true;
    Vector3 corners[8];
    // For example, k = 5 is binary 101 and gives max x, min y, max z.
    for (int k = 0; k < 8; ++k) corners[k] = {k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z};
    for (const Face& f : kFaces) {
      // Entries 0 and 2 are diagonally opposite, so their midpoint is the face's centre.
      Vector3 centre = (corners[f.corners[0]] + corners[f.corners[2]]) * 0.5f;
      // An orthographic camera looks along the same direction everywhere, so its position plays no
      // part in which faces show.
      Vector3 toCamera = camera.orthographic() ? camForward * -1.f : camPos - centre;
      if (Vector3::Dot(f.normal, toCamera) <= 0) continue;  // faces away
      // Brightness runs from 0.55 for faces turned from the light to at most 1. The top face gets
      // about 0.91, the right face 0.55.
      float lit = 0.55f + 0.45f * std::max(0.f, Vector3::Dot(f.normal, light));
      Color shaded{base.r * lit, base.g * lit, base.b * lit, base.a};
      std::vector<ClipVertex> poly;
      // The face's corners run up its left side and down its right: texture v grows upward from 0.
      static const Vector2 kCornerUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (size_t n = 0; n < f.corners.size(); ++n) {
        Vector3 w = corners[f.corners[n]];
        Vector4 c = viewProj * Vector4{w.x, w.y, w.z, 1};
        Vector4 v = view * Vector4{w.x, w.y, w.z, 1};
        // A scale of 2 with an offset of 0.25 makes the coordinate run from 0.25 to 2.25, which is
        // two repeats.
        const Vector2 uv = {kCornerUv[n].x * st.x + st.z, kCornerUv[n].y * st.y + st.w};
        poly.push_back({c, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), uv});
      }
      poly = ClipPolygon(poly, {0, 0, 1, 1});   // near: z >= -w
      poly = ClipPolygon(poly, {0, 0, -1, 1});  // far: z <= w
      if (poly.size() < 3) continue;
      std::vector<DrawVertex> verts;
      for (const ClipVertex& cv : poly) {
        // After both clips w can still be almost 0. Stopping here leaves verts shorter than poly,
        // and the size check below then drops the face instead of dividing by it.
        if (!(cv.clip.w > 1e-6f)) break;
        float nx = cv.clip.x / cv.clip.w, ny = cv.clip.y / cv.clip.w, nz = cv.clip.z / cv.clip.w;
        Color c = shaded;
        if (fog) {
          // Fog rises linearly from none at kFogStart to full at kFogEnd, and alpha is left alone.
          float t = std::clamp((cv.distance - kFogStart) / (kFogEnd - kFogStart), 0.f, 1.f);
          c = Color{c.r + (fogColor.r - c.r) * t, c.g + (fogColor.g - c.g) * t, c.b + (fogColor.b - c.b) * t,
                    c.a};
        }
        DrawVertex d;
        // Maps -1..1 onto the camera's rect and flips y: ny = 1 lands on the rect's top row.
        d.position = {pr.x + (nx + 1) * 0.5f * pr.width, H - (pr.y + (ny + 1) * 0.5f * pr.height)};
        d.depth = (nz + 1) * 0.5f;
        d.uv = {cv.uv.x, 1 - cv.uv.y};  // pictures run from the top
        d.color = Rgba8::From(c);
        verts.push_back(d);
      }
      if (verts.size() != poly.size()) continue;
      std::vector<uint32_t> idx;
      // Fans out from vertex 0: five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
      for (uint32_t k = 1; k + 1 < verts.size(); ++k) idx.insert(idx.end(), {0, k, k + 1});
      DrawTriangles(target, verts, idx, faceState);
    }
  }
}

}  // namespace engine
