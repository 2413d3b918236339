// Colours the sky and the fog after the focused building: each catalogue building has its own ground and
// sky colours, and a change of focus blends to the new ones in transitionDuration (0.25 s). A building
// marked default (a background decoration) uses the scene's default colours instead.
#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "foundation/EnvironmentInfo.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class Building;
class GameplayCamera;

class EnvironmentController : public Common::SingletonBehaviour<EnvironmentController>,
                              public Common::IInitIndicator {
  MV_OBJECT(EnvironmentController, engine::Behaviour, "Gameplay.EnvironmentController")
 public:
  bool Destroyable() const override { return true; }

  // Raised on every application of colours, each frame of a blend too.
  Common::EventOf<EnvironmentController, const Common::EnvironmentInfo&> OnEnvironmentChanged;
  Common::InitializedEvent& OnInitialized() override { return onInitialized_; }

  // Starts at the default colours, follows the camera's focus (at once on the focused building) and
  // announces readiness. Listeners are attached once however often it is called.
  void Init(GameplayCamera* camera);
  // Marks a building as using the default colours, or no longer; a focused building blends at once.
  void SetDefault(Building* building, bool isDefault);
  bool IsDefault(const Building* building) const;

  const Common::EnvironmentInfo& Environment() const { return environment; }
  const Common::EnvironmentInfo& DefaultEnvironment() const { return defaultEnvironment; }
  float TransitionDuration() const { return transitionDuration; }

  // "defaultEnvironment", "skyboxMaterial", "transitionDuration".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void OnBuildingFocused(Building* building);
  engine::Routine ChangingBackgroundRoutine(Common::EnvironmentInfo target);
  void Apply();

  Common::EnvironmentInfo defaultEnvironment;
  engine::Ref<engine::Material> skyboxMaterial;
  float transitionDuration = 0.25f;
  Common::EnvironmentInfo environment;
  std::vector<engine::Ref<Building>> defaultEnvironmentBuildings;
  Common::InitializedEvent onInitialized_;
  engine::RoutineHandle changingBackgroundRoutine;
  engine::Ref<GameplayCamera> camera_;
};

}  // namespace Gameplay
