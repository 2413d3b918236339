// Buzzes the phone at the moments of construction: per laid brick or while a buy button is held (as the
// device's preset says), a pattern when an element is finished and another when a building is complete.
// Requests made during a frame are queued once each and run after every update of that frame, so twenty
// bricks landing together give one buzz.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/Element.h"
#include "data/VibratorPresets.h"
#include "foundation/SingletonBehaviour.h"

namespace Gameplay {

class VibrationController : public Common::SingletonBehaviour<VibrationController> {
  MV_OBJECT(VibrationController, engine::Behaviour, "Gameplay.VibrationController")
 public:
  enum class Request { Short, Long, StopAll, BuildingDone, ElementDone };

  // The start-up step "Initializing VibrationController".
  void Init();
  // A brick landed (the bricks' own event calls it).
  void OnBrickLanded();
  // A buy button's hold started (true) or ended; the interface forwards its rows' repeat changes here.
  void OnBuyButtonHeld(bool held);

  const Data::VibratorPresets::VibratorPreset& ActivePreset() const { return activePreset_; }
  const std::vector<Request>& Queued() const { return vibrationSet_; }
  bool ActiveElementIsDone() const {
    return activeElement_ && activeElementStep_ >= activeElementTotalSteps_;
  }

  // "onElementDonePattern", "onBuildingDonePattern".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  void Queue(Request request);
  void OnStepChanged(Data::Element* element, int step);
  bool MayBuzzFor(Data::OnBuildingVibrationHandler type) const;
  void Run(Request request);

  std::vector<int64_t> onElementDonePattern_ = {0, 150, 50, 300};
  std::vector<int64_t> onBuildingDonePattern_ = {0, 450, 100, 150};
  Data::VibratorPresets::VibratorPreset activePreset_ = Data::VibratorPresets::VibratorPreset::Default;
  std::vector<Request> vibrationSet_;  // in queueing order, each at most once
  engine::Ref<Data::Element> activeElement_;
  int activeElementStep_ = 0;
  int activeElementTotalSteps_ = 0;
  bool subscribed_ = false;
};

}  // namespace Gameplay
