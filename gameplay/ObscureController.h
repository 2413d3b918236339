// Decides which building parts are drawn. While the player holds an element's buy button only that
// element's parts are drawn in the buildings that focus elements. With look-through mode on (a player
// setting) the focused building hides its exterior parts on the camera's side so its interior shows, and
// the buildings above it are hidden. Otherwise every part is drawn.
//
// The work is a routine that re-walks the buildings only when the camera moved a unit up or down or a
// degree round, the setting changed or the number of focused elements changed; a walk sets one building
// per frame.
#pragma once
#include <climits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "foundation/Event.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class Building;
class Buildable;
class GameplayCamera;
class GameplayController;

class ObscureController : public Common::SingletonBehaviour<ObscureController> {
  MV_OBJECT(ObscureController, engine::Behaviour, "Gameplay.ObscureController")
 public:
  static constexpr const char* keyLookThrough = "ObscureController::LookThrough";
  // How close to the axis (in x and z) an exterior part of the focused building stays drawn.
  static constexpr float kAxisKeep = 5;

  bool Destroyable() const override { return true; }

  Common::EventOf<ObscureController, bool> OnLookThroughChanged;

  // The player's setting; off unless the preference is set and not 0.
  static bool LookThrough();
  void SetLookThrough(bool on);

  // Follows the controller's buildings and the camera's focus, each at once on its current value. Listeners
  // are attached once however often it is called.
  void Init(GameplayController* gameplay, GameplayCamera* camera);

  // The nearest diagonal to a yaw: round((yaw + 45) / 90) x 90 - 45, halves to even.
  static float SideOf(float yawDegrees);

  Building* FocusedBuilding() const { return focusedBuilding.get(); }

  // The listeners Init attaches: new buildings have their parts gathered and restart the routine; the
  // camera's focus is stored.
  void OnBuildingsChanged(const std::vector<Building*>& buildings);
  void OnBuildingFocused(Building* building);

 private:
  engine::Routine LookThroughRoutine();
  void Apply(Building* building, const std::vector<engine::Ref<Buildable>>& parts, bool lookThrough,
             float side);

  std::vector<std::pair<engine::Ref<Building>, std::vector<engine::Ref<Buildable>>>> buildables;
  engine::Ref<Building> focusedBuilding;
  engine::Ref<GameplayController> gameplay_;
  engine::Ref<GameplayCamera> camera_;
  engine::RoutineHandle routine_;
};

}  // namespace Gameplay
