// The touch surface over the tower: pointer input becomes camera gestures (one finger turns the tower and
// moves it up and down, two twist and pinch, a release flings, the mouse wheel turns and zooms) and taps.
// A tap raises onTap with its screen position (the tap adder pays it) and the static OnScreenTap (the level
// progress counts it). A finger that is lost (released where the surface never hears of it, the window
// losing focus) ends the gesture: nothing stays held. The camera's viewport is the surface's own rectangle
// on the screen, so the tower is framed in the free area above the menu.
#pragma once
#include <map>

#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "foundation/Event.h"

namespace Gameplay {

class GameplayCamera;

class GameplayView : public engine::UIBehaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IScrollHandler {
  MV_OBJECT(GameplayView, engine::UIBehaviour, "Gameplay.GameplayView")
 public:
  // A touch held still this long turns into a drag.
  static constexpr float dragDelay = 0.25f;

  struct Gesture {
    engine::Vector3 center;
    float radius = 1.f / 4096;
    float angle = 0;  // degrees
  };
  // Centre, mean spread and angle of the fingers (unified positions).
  static Gesture GetGesture(const std::map<int, engine::Vector3>& fingers);
  // (x / screen width, y / screen width, y / screen height).
  static engine::Vector3 Unified(engine::Vector2 screen);

  static Common::EventConcrete<>& OnScreenTap();
  engine::UIEvent<engine::Vector2>& onTap() { return onTap_; }

  float TouchDuration() const;
  bool IsDrag() const { return isDrag_; }
  void SetIsDrag(bool drag);
  int FingerCount() const { return static_cast<int>(fingers_.size()); }
  void SetCamera(GameplayCamera* camera);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnScroll(engine::PointerEventData& e) override;

  // "camera", "rotationSpeed", "verticalSensitivity", "onTap".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  void OnRectTransformDimensionsChange() override;

 private:
  GameplayCamera* Camera() const;
  void Capture();
  // The camera draws in the surface's part of the screen, the tower's axis a little below its middle.
  void FitViewport();
  void Lift(engine::PointerEventData& e);
  void Forget();
  float WorldHeightUnder(float viewportHeight) const;

  engine::Ref<GameplayCamera> camera_;
  float rotationSpeed_ = 120;
  float verticalSensitivity_ = 1;
  engine::UIEvent<engine::Vector2> onTap_;
  float firstTouchTime_ = 0;
  float cameraVerticalPositionStart_ = 0, cameraRotationStart_ = 0, cameraSizeStart_ = 1;
  engine::Vector3 fingersCenterStart_;
  float fingersRadiusStart_ = 1.f / 4096, fingersAngleStart_ = 0;
  std::map<int, engine::Vector3> fingers_;
  bool isDrag_ = false;
};

}  // namespace Gameplay
