// A camera of the rendering stand-in: a perspective or orthographic projection from its object's pose,
// the viewport rectangle it covers on its target (the screen, or a render texture), and the conversions
// between world, viewport and screen points that the game and the UI do with it. Nothing is drawn here.
//
// Conventions, as in the common engines: camera space looks down -z; viewport points run 0..1 from the
// lower-left corner of the camera's rectangle; screen points are pixels of the target from its lower-left
// corner; the z of a viewport or screen point is the distance in world units in front of the camera.
// The main camera is the first enabled camera, in order of enabling, whose "mainCamera" field is set.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Camera : public Behaviour {
  MV_OBJECT(Camera, Behaviour, "Engine.Camera")
 public:
  // --- Finding cameras
  static Camera* main();
  // Every enabled camera, lowest depth first (enabling order among equal depths).
  static std::vector<Camera*> allCameras();
  bool isMainCamera() const { return mainCamera_; }
  void SetMainCamera(bool on) { mainCamera_ = on; }

  // --- Projection
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  // Half the view's height in world units, for the orthographic projection.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // The vertical field of view in degrees, for the perspective projection; kept within (0, 180).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  // Width over height: the pixel rectangle's unless set; ResetAspect goes back to following it.
  float aspect() const;
  void SetAspect(float a);
  void ResetAspect() { aspect_ = 0; }
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }

  // --- Where it draws
  // The part of the target it covers, in target fractions (0, 0, 1, 1 for the whole).
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }
  // `rect` in pixels of the target, clipped to it.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Draws into this texture instead of the screen while set (null: the screen).
  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void SetTargetTexture(RenderTexture* t) { targetTexture_ = t; }

  // --- Matrices
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // --- Conversions
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point, in world space.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // "orthographic", "orthographicSize", "fieldOfView", "nearClipPlane", "farClipPlane", "aspect" (0 or
  // absent: follow the pixel rectangle), "depth", "rect", "backgroundColor", "mainCamera",
  // "targetTexture" (a resource path).
  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The camera-space point at `distance` in front of the camera on the line through a viewport point.
  Vector3 ViewportToCameraPoint(Vector2 viewport, float distance) const;
  float targetWidth() const;
  float targetHeight() const;

  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  float aspect_ = 0;  // 0: follow the pixel rectangle
  float depth_ = 0;
  Rect rect_{0, 0, 1, 1};
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0};
  bool mainCamera_ = false;
  Ref<RenderTexture> targetTexture_;
};

}  // namespace engine
