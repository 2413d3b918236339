/*
 * Converts points between world, viewport and screen space from the object's pose, the projection
 * settings and the rectangle covered on the target. World to screen goes through camera space and
 * then the viewport, and the reverse path undoes the same steps, so the matrices and
 * ViewportToCameraPoint must agree on field of view, size and aspect. Enabled cameras register
 * themselves in a shared list, which main and allCameras read.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Screen.h"

namespace engine {
Camera* Camera::main() {
  for (Camera* cam : EnabledList<Camera>::Items())
    if (cam->mainCamera_) return cam;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  // A copy, so that sorting by depth leaves the shared list in enabling order, which main depends
  // on.
  std::vector<Camera*> out = EnabledList<Camera>::Items();
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
  return out;
}

void Camera::OnEnable() { EnabledList<Camera>::Add(this); }

void Camera::OnDisable() { EnabledList<Camera>::Remove(this); }

void Camera::SetFieldOfView(float degrees) {
  if (!std::isfinite(degrees)) return;
  // Keeps the half angle above 0 and below 90 degrees, so its tangent stays positive and finite.
  fieldOfView_ = Mathf::Clamp(degrees, 1e-5f, 179.99999f);
}

float Camera::targetWidth() const {
  if (RenderTexture* t = targetTexture_.get()) return static_cast<float>(t->width());
  return static_cast<float>(Screen::width());
}

float Camera::targetHeight() const {
  if (RenderTexture* t = targetTexture_.get()) return static_cast<float>(t->height());
  return static_cast<float>(Screen::height());
}

Rect Camera::pixelRect() const {
  // The edges are clamped, not the size: a rectangle from -0.25 to 0.5 on a target 800 wide covers
  // pixels 0 to 400. One wholly outside collapses to zero width or height.
  const float x0 = Mathf::Clamp01(rect_.xMin()), x1 = Mathf::Clamp01(rect_.xMax());
  const float y0 = Mathf::Clamp01(rect_.yMin()), y1 = Mathf::Clamp01(rect_.yMax());
  const float w = targetWidth(), h = targetHeight();
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  const Rect r = pixelRect();
  // An empty rectangle has no shape; a square keeps every conversion finite.
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.f;
}

void Camera::SetAspect(float a) {
  // Other values are ignored, because 0 in aspect_ means following the pixel rectangle;
  // ResetAspect is the way back to that.
  if (std::isfinite(a) && a > 0) aspect_ = a;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  const Vector3 p = t ? t->position() : Vector3{};
  const Quaternion q = t ? t->rotation() : Quaternion::Identity();
  // Applied right to left: move the eye to the origin, undo the rotation, then flip z. A point 5
  // units ahead of the object ends at z = -5. The object's scale plays no part.
  return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(q.Inverse()) * Matrix4x4::Translate(-p);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  const Vector3 p = t ? t->position() : Vector3{};
  const Quaternion q = t ? t->rotation() : Quaternion::Identity();
  // The inverse of worldToCameraMatrix: the same steps undone in reverse order, the z flip being
  // its own inverse. Change the two together.
  return Matrix4x4::Translate(p) * Matrix4x4::Rotate(q) * Matrix4x4::Scale({1, 1, -1});
}

Matrix4x4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic_) {
    const float s = orthographicSize_;
    return Matrix4x4::Ortho(-s * a, s * a, -s, s, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
  // MultiplyPoint leaves a point on the eye plane undivided: finite, if meaningless.
  const Vector3 ndc = projectionMatrix().MultiplyPoint(c);
  // Maps -1..1 to 0..1. The z comes from camera space, not the projection, so it is a world
  // distance that ViewportToWorldPoint can take back; it is negative behind the camera.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -c.z};
}

Vector3 Camera::ViewportToCameraPoint(Vector2 v, float distance) const {
  const float nx = 2 * v.x - 1, ny = 2 * v.y - 1;
  const float a = aspect();
  if (orthographic_) return {nx * orthographicSize_ * a, ny * orthographicSize_, -distance};
  // With a 90 degree field of view, distance 10 and aspect 2, the half height is 10, so viewport
  // (0.75, 0.5) gives nx = 0.5 and the point (10, 0, -10).
  const float halfHeight = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f) * distance;
  return {nx * halfHeight * a, ny * halfHeight, -distance};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCameraPoint({viewport.x, viewport.y}, viewport.z));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  const Rect r = pixelRect();
  // An empty rectangle yields 0 instead of dividing by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector2 v{viewport.x, viewport.y};
  const Matrix4x4 toWorld = cameraToWorldMatrix();
  const Vector3 from = toWorld.MultiplyPoint3x4(ViewportToCameraPoint(v, near_));
  // Orthographic rays are all parallel to the view direction, so only the origin varies with the
  // point. The viewport z is ignored in both projections.
  if (orthographic_) return Ray(from, toWorld.MultiplyVector({0, 0, -1}));
  // Two depths on the same line: the direction does not depend on the clip planes.
  const Vector3 further = toWorld.MultiplyPoint3x4(ViewportToCameraPoint(v, near_ + 1));
  return Ray(from, further - from);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v("orthographic", orthographic_)("orthographicSize", orthographicSize_)("fieldOfView", fieldOfView_);
  v("nearClipPlane", near_)("farClipPlane", far_)("aspect", aspect_)("depth", depth_)("rect", rect_);
  v("backgroundColor", backgroundColor_)("mainCamera", mainCamera_)("targetTexture", targetTexture_);
  if (v.IsReading()) {
    // Reading writes the members directly, so the setter is run again to bring the angle into
    // range; a loaded 200 becomes 179.99999.
    SetFieldOfView(fieldOfView_);
    // Written as a negated comparison so that NaN is caught as well as zero and negative values.
    if (!(aspect_ > 0) || !std::isfinite(aspect_)) aspect_ = 0;
  }
}

}  // namespace engine
