// The pivot of the game's view: an object on the tower's axis that moves up and down and turns around it,
// with the camera as its child looking at it from a fixed pitch. Gestures, the completion show, scene
// offers and construction steer it through a vertical speed and a turning speed that decay by themselves.
// The pivot's height decides the focused building; whenever the loaded buildings change, the vertical
// range, clipping, fog and zoom range are recomputed from the tower's bounds.
//
// Created disabled with the game scene; Init (the start-up step "Initializing GameplayCamera") enables it.
// A long frame never flings it: the speeds decay to zero at most, never past it, and every move is held
// inside the vertical range.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "foundation/Event.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/Buildable.h"

namespace Gameplay {

class Building;
class GameplayController;

class GameplayCamera : public Common::SingletonBehaviour<GameplayCamera> {
  MV_OBJECT(GameplayCamera, engine::Behaviour, "Gameplay.GameplayCamera")
 public:
  static constexpr float RotationSpeedMax = 360;
  // The share of a building's height the range reaches beyond the tower's ends.
  static constexpr float kRangeMargin = 0.381966f;

  bool Destroyable() const override { return true; }

  // Stores the controller, follows its set of buildings (at once on the registered ones), puts the pivot
  // at the centre height of the current building and starts the per-frame update. Listeners are attached
  // once however often it is called.
  void Init(GameplayController* gameplay);

  // --- Events
  Common::EventOf<GameplayCamera, float> OnVerticalPositionChanged;
  Common::EventOf<GameplayCamera, Building*> OnBuildingFocused;

  // --- Motion
  // The pivot's local height; setting clamps to the range, picks the focused building and raises
  // OnVerticalPositionChanged.
  float VerticalPosition() const;
  void SetVerticalPosition(float value);
  float VerticalSpeed() const { return verticalSpeed; }
  void SetVerticalSpeed(float value);  // within +-maxVerticalSpeed
  // Degrees in [-180, 180), applied as the pivot's turn about the vertical axis.
  float Rotation() const { return rotation; }
  void SetRotation(float value);
  float RotationSpeed() const { return rotationSpeed; }
  void SetRotationSpeed(float value);  // within +-RotationSpeedMax; restarts the smoothing
  engine::Vector2 VerticalRange() const { return verticalRange; }

  // --- Zoom: the orthographic size, mirrored into the field of view at the focus distance.
  float Size() const;
  void SetSize(float value);
  engine::Vector2 SizeRange() const { return sizeRange; }
  float FocusDistance() const;
  engine::Vector2 ViewportCenter() const { return viewportCenter; }
  void SetViewportCenter(engine::Vector2 v) { viewportCenter = v; }
  engine::Camera* Camera() const { return camera.get(); }

  // --- Focus
  Building* FocusedBuilding() const { return focusedBuilding.get(); }
  void SetFocusedBuilding(Building* building);
  engine::Bounds TopBuildingBounds() const { return topBuildingBounds; }
  // Whether construction (Building::OnFocus) steers the camera; re-subscribes every registered building.
  bool FollowBuildingProgress() const { return followBuildingProgress; }
  void SetFollowBuildingProgress(bool on);

  // Turns and lifts the camera toward a point: the speeds are set and then decay, so it glides there.
  void LookAt(engine::Vector3 position, float force, bool useDepthCorrection);
  // The Building::OnFocus listener.
  void OnElementFocus(Buildable::PlacementType placement, engine::Vector3 position);
  // The GameplayController::OnBuildingsSetChanged listener: range, clipping, fog and zoom from the tower.
  void OnBuildingsSetChanged(const std::vector<Building*>& buildings);

  // "camera", "verticalRange", "maxVerticalSpeed", "verticalSpeed", "rotation", "sizeRange",
  // "rotationSpeed", "stationaryRotationSpeed", "movementSpeedUpDampTime", "movementSpeedDownDampTime",
  // "viewportCenter", "followBuildingProgress".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void PlaceCamera();
  float DampTime() const;
  float Pitch() const;  // the camera's x angle, radians

  engine::Ref<engine::Camera> camera;
  engine::Vector2 verticalRange{-1, 1};
  float maxVerticalSpeed = 150;
  float verticalSpeed = 0;
  float rotation = 0;
  engine::Vector2 sizeRange{1, 10};
  float rotationSpeed = 0;
  float stationaryRotationSpeed = 0;
  float movementSpeedUpDampTime = 1;
  float movementSpeedDownDampTime = 1;
  float rotationSpeedDampSpeed = 0;
  engine::Vector2 viewportCenter{0.5f, 0.5f};
  bool followBuildingProgress = true;
  engine::Ref<Building> focusedBuilding;
  engine::Bounds topBuildingBounds;
  engine::Ref<GameplayController> gameplay;

  std::vector<engine::Ref<Building>> buildings_;  // the set last reported
  std::vector<std::pair<engine::Ref<Building>, Common::ListenerId>> focusListeners_;
};

}  // namespace Gameplay
