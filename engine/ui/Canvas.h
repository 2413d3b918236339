// A surface the UI is laid out and drawn on. A root canvas (one with no active canvas above it) sizes its
// rectangle to the screen: in overlay mode one world unit is one screen pixel, the rectangle is the
// screen divided by the scale factor and scaled back up. With a reference resolution the scale factor
// follows the screen, matching its width (0) or height (1) or a blend of the two; without one it is the
// field's value. A nested canvas draws with its root's order unless it overrides the sorting.
#pragma once
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas : public UIBehaviour {
  MV_OBJECT(Canvas, UIBehaviour, "Engine.UI.Canvas")
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m);
  // The order this canvas draws in (higher on top); a nested canvas's own only with overrideSorting.
  int sortingOrder() const;
  void SetSortingOrder(int order);
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  float scaleFactor() const { return scaleFactor_; }
  // Used when there is no reference resolution.
  void SetScaleFactor(float s);
  Vector2 referenceResolution() const { return referenceResolution_; }
  // (0, 0): no scaling to the screen.
  void SetReferenceResolution(Vector2 r);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  // The camera a world-space canvas is seen through (hits and conversions go through it). Screen-space
  // canvases, overlay or camera, are laid out on the screen's pixels either way.
  Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }

  // The enabled canvases in the order they were enabled.
  static std::vector<Canvas*> allCanvases();
  // Lays out every root canvas for the current screen now (the frame does it after its particle step).
  static void ForceUpdateCanvases();

  // The canvas a UI object draws on: the nearest enabled canvas at or above it.
  static Canvas* Of(const GameObject* go);

  // "renderMode", "sortingOrder", "overrideSorting", "scaleFactor", "referenceResolution",
  // "matchWidthOrHeight", "planeDistance", "worldCamera".
  void Fields(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FitScreen();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
  float fieldScaleFactor_ = 1;
  Vector2 referenceResolution_;
  float match_ = 0;
  float planeDistance_ = 100;
  Ref<Camera> worldCamera_;
};

namespace detail {
// The frame's canvas pass (engine/core/Engine.cpp): screens fitted, layouts rebuilt.
void UpdateCanvases();
}  // namespace detail

}  // namespace engine
