/*
 * Collects vibration requests from game events and plays them late in the frame. The listeners
 * connected in Init lead to handlers which, for bricks and the held button, first ask MayBuzzFor;
 * Queue then drops repeats, and LateUpdate passes each request to Run, which calls Vibrator. Init
 * also picks the preset that supplies the duration and power of a buzz and the event type that may
 * cause it.
 */
#include "gameplay/VibrationController.h"

#include <algorithm>

#include "data/Progress.h"
#include "engine/io/Log.h"
#include "gameplay/AndroidVibrator.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"
#include "gameplay/Vibrator.h"

namespace Gameplay {

namespace {
Building* CurrentBuilding() {
  GameplayController* g = GameplayController::Instance();
  return g ? g->CurrentBuilding() : nullptr;
}
}  // namespace

void VibrationController::Init() {
  // Calling Init again picks the preset anew without doubling the listeners. Data::Progress must
  // exist at the first call, as step changes are not connected later.
  if (!subscribed_) {
    subscribed_ = true;
    Building::OnComplete().AddListener(this, [this](Building*) { Queue(Request::BuildingDone); });
    if (Data::Progress* progress = Data::Progress::Instance())
      progress->OnElementStepChanged.AddListener(this, [this](const std::string&, Data::Element* element,
                                                              int step) { OnStepChanged(element, step); });
    BuildableBricks::OnBrickAnimated().AddListener(
        this, [this](Data::Element*, engine::Vector3) { OnBrickLanded(); });
  }
  int level = 0;
  bool amplitude = false;
  if (auto* android = dynamic_cast<AndroidVibrator*>(Vibrator::ActiveVibrator())) {
    level = android->ApiLevel();
    amplitude = android->HasAmplitudeControl();
  }
  if (const Data::VibratorPresets* presets = Data::VibratorPresets::Instance())
    activePreset_ = presets->GetSuitablePreset(level, amplitude);
  engine::Log::Info("[VibrationController] active preset: " + activePreset_.Name());
}

void VibrationController::OnBrickLanded() {
  if (MayBuzzFor(Data::OnBuildingVibrationHandler::OnStepDone)) Queue(Request::Short);
}

void VibrationController::OnBuyButtonHeld(bool held) {
  if (MayBuzzFor(Data::OnBuildingVibrationHandler::OnBuyButtonPressed))
    Queue(held ? Request::Long : Request::StopAll);
}

// The step total is looked up only when the element changes. With no building it is 0, which
// queues no pattern and also makes ActiveElementIsDone true, silencing brick and button buzzes.
void VibrationController::OnStepChanged(Data::Element* element, int step) {
  activeElementStep_ = step;
  if (element != activeElement_.get()) {
    activeElement_ = element;
    Building* building = CurrentBuilding();
    activeElementTotalSteps_ = building ? building->GetStepsCount(element) : 0;
  }
  if (activeElementTotalSteps_ > 0 && step == activeElementTotalSteps_) Queue(Request::ElementDone);
}

// The preset names one event type, so either landing bricks or the held button buzz, not both.
bool VibrationController::MayBuzzFor(Data::OnBuildingVibrationHandler type) const {
  if (activePreset_.EventHandleType() != type || ActiveElementIsDone()) return false;
  Building* building = CurrentBuilding();
  return !(building && building->IsComplete());
}

void VibrationController::Queue(Request request) {
  if (std::find(vibrationSet_.begin(), vibrationSet_.end(), request) == vibrationSet_.end())
    vibrationSet_.push_back(request);
}

// Swapping the queue out first lets a request made while these run wait for the next frame instead
// of changing the list being walked.
void VibrationController::LateUpdate() {
  std::vector<Request> queued;
  queued.swap(vibrationSet_);
  for (Request r : queued) Run(r);
}

void VibrationController::Run(Request request) {
  switch (request) {
    case Request::Short:
    case Request::Long:
      Vibrator::Vibrate(activePreset_.Duration(), activePreset_.Power());
      break;
    case Request::StopAll:
      Vibrator::Stop();
      break;
    case Request::BuildingDone:
      Vibrator::Vibrate(onBuildingDonePattern_, -1, 1);
      break;
    case Request::ElementDone:
      Vibrator::Vibrate(onElementDonePattern_, -1, 1);
      break;
  }
}

void VibrationController::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("onElementDonePattern", onElementDonePattern_)("onBuildingDonePattern", onBuildingDonePattern_);
}

}  // namespace Gameplay
