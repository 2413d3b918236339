// The game scene's conductor. When it starts it runs the start-up sequence, one step per frame: it waits
// for the balance table and the player's progress, loads the scenes of the newest owned buildings and
// stacks them into a tower, initialises the gameplay, shop, quest, interface and device services, reports
// a loading value for the loading bar and finally announces itself ready. After start-up it keeps the
// registry of loaded buildings, tracks the current building (the newest owned one), loads more building
// scenes when the player gains a building or the camera comes down the tower, and reloads the whole game
// scene when the current copy of the progress is replaced.
//
// Building scenes are loaded one at a time per loader run; runs may overlap, and a scene that one run is
// loading (or that is already there) is waited for, never loaded again. Only names the catalogue knows are
// loaded, and a scene whose building does not register within buildingRegisterTimeout is given up.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Balance.h"
#include "data/Progress.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/MetricCollection.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/Building.h"

namespace Gameplay {

class GameplayController : public Common::SingletonBehaviour<GameplayController>,
                           public Common::IInitIndicator,
                           public Common::IDependOnInit<Data::Balance>,
                           public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(GameplayController, engine::Behaviour, "Gameplay.GameplayController")
 public:
  GameplayController();

  bool Destroyable() const override { return true; }

  // --- Events
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }
  // The loading value, 0 to 1, during start-up.
  Common::EventOf<GameplayController, float> OnLoading;
  Common::EventOf<GameplayController, Building*> OnCurrentBuildingChanged;
  // A building was registered; carries every registered building.
  Common::EventOf<GameplayController, const std::vector<Building*>&> OnBuildingsSetChanged;

  // --- Current building
  // The cached name; else the first loaded building scene; else the newest owned building.
  std::string CurrentBuildingName();
  void SetCurrentBuildingName(const std::string& name);
  // The registered building of that name; none while it is not registered.
  Building* CurrentBuilding();
  void SetCurrentBuilding(Building* building);

  // --- Registry
  Building* GetBuilding(const std::string& name) const;
  // The registered building whose bottom is nearest that height (a tie goes to the upper one).
  Building* GetBuilding(float altitude) const;
  std::vector<Building*> Buildings() const;

  // The camera's focus moved to a building: loads every unloaded owned building from the top down to the
  // one directly below it. The listener of the camera's focus event, subscribed once the camera exists.
  void OnBuildingFocused(Building* building);

  // The loading value after start-up step n: max(0, n / (n + pi)).
  static float LoadingMark(int step);

  // A service of a layer above this one joins its start-up step ("Initializing QuestsController") with
  // the call to run there; registering a step again replaces its call.
  static void SetStepInit(const std::string& step, std::function<void(GameplayController*)> init);

  int PreloadedBuildingsCount() const { return preloadedBuildingsCount; }
  float MinLoadingTimeDuration() const { return minLoadingTimeDuration; }

  // "preloadedBuildingsCount", "minLoadingTimeDuration", "buildingRegisterTimeout".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  using ProgressCallback = std::function<void(float)>;

  engine::Routine StartUp();
  void InitService(std::string_view step);
  engine::Routine LoadBuildingsRoutine(std::optional<std::vector<std::string>> ownedBuildings,
                                       std::string untilBuilding, ProgressCallback progressCallback,
                                       std::function<void()> finishCallback);
  engine::Routine LoadBuildingRoutine(std::string buildingName, ProgressCallback progressCallback);
  bool IsLoadable(const std::string& buildingName);
  void OnBuildingInstanced(Building* building);
  void OnOwnedBuildingsChanged(const std::vector<std::string>& ownedBuildings);
  void ReloadGameScene();
  void Report(float value);
  void Creep();
  void Mark();
  void Lerp(float t);

  int preloadedBuildingsCount = 10;
  float minLoadingTimeDuration = 5;
  float buildingRegisterTimeout = 10;

  Common::InitializedEvent onInitialized_;
  std::map<std::string, engine::Ref<Building>> buildings_;
  Common::MetricCollection<engine::Ref<Building>> altitudeBuildings_;
  std::string currentBuildingName_;

  int loadingStep_ = 1;
  float loadingValue_ = 0;
  std::set<std::string> loading_;   // scenes a loader run is loading now
  std::set<std::string> givenUp_;   // scenes whose building never registered
  std::set<std::string> rejected_;  // saved names that are not catalogue buildings (logged once)
  bool reloadRequested_ = false;
  engine::Ref<engine::Behaviour> focusSubscribed_;  // the camera whose focus loads older buildings
};

}  // namespace Gameplay
