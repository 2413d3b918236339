// The player's level with the bar of its progress: once the bar is full the level-up button shows with a
// badge, a tap opens the level-up bonus with the bar kept full, and the bonus dialog's close starts the next
// level.
#pragma once
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "foundation/Event.h"
#include "foundation/IMissNoteNotifier.h"
#include "foundation/InitFramework.h"
#include "foundation/LocalizeText.h"
#include "foundation/MissNote.h"
#include "gameplay/GameplayController.h"

namespace UI {

class LevelIndicator : public engine::Behaviour,
                       public Common::UI::IMissNoteNotifier,
                       public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(LevelIndicator, engine::Behaviour, "UI.LevelIndicator")
 public:
  Common::EventConcrete<int>& OnMissedActionsCountChanged() override { return onMissedActionsCountChanged_; }
  int MissedActionsCount() const { return missedActionsCount_; }
  void SetMissedActionsCount(int count);
  bool DismissActions() const { return dismissActions_; }
  void SetDismissActions(bool dismiss);
  bool ShowBarComplete() const { return showBarComplete_; }

  void ShowLevel(int level);
  void ShowProgress(float progress);
  // The level-up button's tap.
  void ShowPopup();

  // "progressBar", "missNote", "upgradeButton", "animator", "currentLevelText".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void Refresh();

  engine::Ref<engine::Slider> progressBar_;
  engine::Ref<Common::UI::MissNote> missNote_;
  engine::Ref<engine::Button> upgradeButton_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<Common::LocalizeText> currentLevelText_;
  Common::EventOf<LevelIndicator, int> onMissedActionsCountChanged_;
  int missedActionsCount_ = 0;
  bool dismissActions_ = false;
  bool showBarComplete_ = false;
  float progress_ = 0;
};

}  // namespace UI
