/*
 * Start waits for the gameplay controller, then Follow subscribes to the progress and camera
 * events and takes over the building already in focus. Later focus changes pass through
 * SetBuilding, while step and decoration events lead straight to UpdateUI. The events only signal
 * that something changed: the percentage is read afresh from the building each time.
 */
#include "ui/BuildingIndicator.h"

#include "data/Progress.h"
#include "foundation/NumberFormat.h"
#include "gameplay/GameplayCamera.h"

namespace UI {

void BuildingIndicator::Start() {
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this, [this] { Follow(); }, true);
}

void BuildingIndicator::Follow() {
  // The controller announces itself again after a reload of its scene; one set of listeners is enough.
  if (following_) return;
  following_ = true;
  if (Data::Progress* progress = Data::Progress::Instance()) {
    progress->OnElementStepChanged.AddListener(this, [this](const std::string& name, Data::Element*, int) {
      // The event names the building it concerns, so a change to another building costs no redraw.
      if (building_ && name == building_->Name()) UpdateUI();
    });
    progress->OnDecorCountChanged.AddListener(this, [this](const std::string& name, int) {
      if (building_ && name == building_->Name()) UpdateUI();
    });
  }
  Gameplay::GameplayCamera* camera =
      Gameplay::GameplayCamera::IsInstanced() ? Gameplay::GameplayCamera::Instance() : nullptr;
  if (camera) camera->OnBuildingFocused.AddListener(this, [this](Gameplay::Building* b) { SetBuilding(b); });
  SetBuilding(camera ? camera->FocusedBuilding() : nullptr);
}

void BuildingIndicator::SetBuilding(Gameplay::Building* building) {
  building_ = building;
  UpdateUI();
}

void BuildingIndicator::UpdateUI() {
  if (!buildingProgressText_) return;
  // Without a focused building the text falls back to zero percent.
  const float progress = building_ ? building_->CompleteProgress() : 0;
  buildingProgressText_->SetText(Common::NumberFormat::Current().Percent(progress, 1));
}

void BuildingIndicator::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("buildingProgressText", buildingProgressText_);
}

}  // namespace UI
