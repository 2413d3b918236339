/*
 * Carries points between screen pixels and a rectangle's plane. Going in, a screen point becomes a
 * ray, the ray is cut with the plane, and the hit is taken into local space, where the containment
 * test is a plain comparison with rect(). Going out, the world corners are projected and bounded.
 * Without a camera the ray runs straight along z from the pixel.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* camera, Vector3& world) {
  if (!rect) return false;
  Vector3 normal = rect->forward();
  Vector3 origin(sp.x, sp.y, 0);
  Vector3 dir(0, 0, 1);
  if (camera) {
    Ray ray = camera->ScreenPointToRay({sp.x, sp.y, 0});
    origin = ray.origin;
    dir = ray.direction;
  }
  float denom = Dot(dir, normal);
  // The ray runs along the plane, so the division below would give a huge or infinite distance.
  // `world` is left as it was.
  if (std::fabs(denom) < 1e-6f) return false;
  // The distance may be negative, so a plane behind the ray's start is hit as well: without a
  // camera, an unrotated rectangle at z = -5 gives t = -5.
  float t = Dot(rect->position() - origin, normal) / denom;
  world = origin + dir * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* camera, Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, sp, camera, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp,
                                                        const Camera* camera) {
  // Scaled to nothing (hidden so) on the screen plane: it covers no point, not even the one it shrank to.
  for (const Transform* t = rect; t; t = t->parent()) {
    const Vector3 s = t->localScale();
    // Ancestors count too, as a parent scaled to zero flattens everything under it. The z scale is
    // not looked at, since it does not change the area covered.
    if (s.x == 0 || s.y == 0 || !std::isfinite(s.x) || !std::isfinite(s.y)) return false;
  }
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, sp, camera, local)) return false;
  Rect r = rect->rect();
  // Edges count as inside, so that a finger on a rectangle's border still hits it.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (camera) {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect, const Camera* camera) {
  if (!rect) return {};
  Vector3 c[4];
  rect->GetWorldCorners(c);
  // Starting from a real corner rather than zero keeps the screen origin out of the bounds. A
  // square of side 100 turned by 45 degrees comes out about 141 by 141.
  Vector2 lo = WorldToScreenPoint(camera, c[0]), hi = lo;
  for (auto& w : c) {
    Vector2 s = WorldToScreenPoint(camera, w);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
