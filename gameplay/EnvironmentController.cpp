/*
 * Picks target colours for the focused building and blends the current ones toward them. Focus
 * changes and default marks both end in OnBuildingFocused, which chooses the target and replaces
 * the running blend. The blend routine updates the shared current environment and passes it
 * through Apply, which writes the skybox material and tells listeners. Init must come first, as it
 * sets the starting colours and attaches to the camera.
 */
#include "gameplay/EnvironmentController.h"

#include <algorithm>
#include <cmath>

#include "data/Buildings.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayController.h"

namespace Gameplay {
namespace {

Common::EnvironmentInfo LerpUnclamped(const Common::EnvironmentInfo& from, const Common::EnvironmentInfo& to,
                                      float t) {
  return {engine::Color::LerpUnclamped(from.GroundColor, to.GroundColor, t),
          engine::Color::LerpUnclamped(from.SkyColor, to.SkyColor, t)};
}

}  // namespace

void EnvironmentController::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("defaultEnvironment", defaultEnvironment)("skyboxMaterial", skyboxMaterial);
  v("transitionDuration", transitionDuration);
  // Written as a negated comparison so that NaN is replaced as well as negative values. Zero is
  // kept and means a switch without a blend.
  if (v.IsReading() && !(transitionDuration >= 0)) transitionDuration = 0.25f;
}

void EnvironmentController::Init(GameplayCamera* camera) {
  // Set before listening to the camera, so the first blend starts from the default colours.
  environment = defaultEnvironment;
  Apply();
  if (camera && camera_.get() != camera) {
    camera_ = camera;
    Common::ExtensionsEvent::AddListener(
        camera->OnBuildingFocused, this, [this](Building* building) { OnBuildingFocused(building); },
        camera->FocusedBuilding());
  }
  Common::InitFramework::SetInitialized(this);
}

void EnvironmentController::SetDefault(Building* building, bool isDefault) {
  if (!building) return;
  // Removing first keeps a building from being listed twice, and the same pass drops references to
  // buildings that are gone.
  std::erase_if(defaultEnvironmentBuildings,
                [building](const engine::Ref<Building>& b) { return !b || b.get() == building; });
  if (isDefault) defaultEnvironmentBuildings.emplace_back(building);
  if (!GameplayCamera::IsInstanced()) return;
  // Recomputed for the focused building, which need not be the one just marked; its blend then
  // starts again toward the same colours. With no focus, the mark takes effect at the next one.
  if (Building* focused = GameplayCamera::Instance()->FocusedBuilding()) OnBuildingFocused(focused);
}

bool EnvironmentController::IsDefault(const Building* building) const {
  return building && std::any_of(defaultEnvironmentBuildings.begin(), defaultEnvironmentBuildings.end(),
                                 [building](const engine::Ref<Building>& b) { return b.get() == building; });
}

void EnvironmentController::OnBuildingFocused(Building* building) {
  // With nothing focused the current building's colours are used, and the default ones if there is
  // none either.
  if (!building && GameplayController::IsInstanced())
    building = GameplayController::Instance()->CurrentBuilding();
  // Two blends at once would overwrite each other's colours every frame.
  StopCoroutine(changingBackgroundRoutine);
  changingBackgroundRoutine = {};

  Common::EnvironmentInfo target = defaultEnvironment;
  if (building) {
    const bool isDefault =
        std::any_of(defaultEnvironmentBuildings.begin(), defaultEnvironmentBuildings.end(),
                    [building](const engine::Ref<Building>& b) { return b.get() == building; });
    const Data::Buildings* catalogue = Data::Buildings::Instance();
    const Data::Buildings::BuildingInfo* info = catalogue ? catalogue->Find(building->Name()) : nullptr;
    if (!isDefault && info)
      target = info->Environment();
    else if (!isDefault)
      engine::Log::WarningFormat(
          "[EnvironmentController] Building {0} has no info; the default colours are used", building->Name());
  }
  changingBackgroundRoutine = StartCoroutine(ChangingBackgroundRoutine(target));
}

engine::Routine EnvironmentController::ChangingBackgroundRoutine(Common::EnvironmentInfo target) {
  // Starts from the colours now on show, so a blend that replaces an unfinished one does not jump.
  const Common::EnvironmentInfo from = environment;
  float t = 0;
  while (t < transitionDuration) {
    // With 0.25 s and frames of 0.1 s the fractions are 0, 0.4 and 0.8; at 0.3 the loop ends and
    // the exact target is set below.
    environment = LerpUnclamped(from, target, t / transitionDuration);
    Apply();
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  environment = target;
  Apply();
  changingBackgroundRoutine = {};
}

void EnvironmentController::Apply() {
  environment.Apply(skyboxMaterial.get());
  OnEnvironmentChanged.Invoke(environment);
}

}  // namespace Gameplay
