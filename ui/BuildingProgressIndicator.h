// The focused building's completion bar with a serif at every progress threshold that unlocks a
// decoration, its name, and a badge counting the decorations its progress allows and the player does not
// own yet; the button opens the building's decoration dialog. Any decoration dialog shown clears the badge
// until the count changes or the camera focuses another building.
#pragma once
#include <vector>

#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "foundation/Event.h"
#include "foundation/IMissNoteNotifier.h"
#include "foundation/InitFramework.h"
#include "foundation/LocalizeText.h"
#include "foundation/MissNote.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"

namespace UI {

class BuildingProgressIndicator : public engine::Behaviour,
                                  public Common::UI::IMissNoteNotifier,
                                  public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(BuildingProgressIndicator, engine::Behaviour, "UI.BuildingProgressIndicator")
 public:
  // Thresholds outside this range get no serif.
  static constexpr float serifMin = 0.05f, serifMax = 0.95f;

  Common::EventConcrete<int>& OnMissedActionsCountChanged() override { return onMissedActionsCountChanged_; }
  int MissedActionsCount() const { return missedActionsCount_; }
  void SetMissedActionsCount(int count);
  bool DismissActions() const { return dismissActions_; }
  void SetDismissActions(bool dismiss);

  void OnBuildingFocused(Gameplay::Building* building);
  void Redraw();
  // One serif mark per threshold in the serif range, the template's first.
  void ArrangeSerifs();
  // The decoration dialog of the building shown.
  void ShowDecorModal();

  Gameplay::Building* building() const { return building_.get(); }
  std::vector<engine::RectTransform*> Serifs() const;
  void SetSerifsPlace(engine::RectTransform* place) { progressSerifsPlace_ = place; }

  // "progressBar", "progressSerifsPlace", "buildingName", "missNote", "upgradeButton", "animator".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void Refresh();
  std::string BuildingName() const;

  engine::Ref<engine::Slider> progressBar_;
  engine::Ref<engine::RectTransform> progressSerifsPlace_;
  engine::Ref<Common::LocalizeText> buildingName_;
  engine::Ref<Common::UI::MissNote> missNote_;
  engine::Ref<engine::Button> upgradeButton_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<Gameplay::Building> building_;
  std::vector<engine::Ref<engine::RectTransform>> serifs_;
  Common::EventOf<BuildingProgressIndicator, int> onMissedActionsCountChanged_;
  int missedActionsCount_ = 0;
  bool dismissActions_ = false;
};

}  // namespace UI
