// A boost button of the HUD: usable (interactable and slid into view) while one of its visible pledges is
// available for its boost, hidden otherwise; its badge shows the boost tokens held, or "!" when the advert
// way has just become available and no token is held, until the next tap.
#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"
#include "foundation/CachedTween.h"
#include "foundation/IMissNoteNotifier.h"
#include "foundation/MissNote.h"
#include "ui/BoostButtonBase.h"

namespace UI {

class GameplayBoostButton : public BoostButtonBase, public Common::UI::IMissNoteNotifier {
  MV_OBJECT(GameplayBoostButton, BoostButtonBase, "UI.GameplayBoostButton")
 public:
  // Where the moving part sits and how far it is turned about the screen axis, in degrees.
  struct VisualState {
    engine::Vector2 position;
    float rotation = 0;
    void Fields(engine::FieldVisitor& v) { v("position", position)("rotation", rotation); }
  };

  Common::EventOf<GameplayBoostButton, bool> OnActivatable;
  Common::EventConcrete<int>& OnMissedActionsCountChanged() override { return onMissedActionsCountChanged_; }

  bool IsActivatable() const { return isActivatable_; }
  void SetIsActivatable(bool activatable);
  int MissedTriesCount() const { return missedTriesCount_; }
  void SetMissedTriesCount(int count);
  // Slides and turns the moving part to the shown or the hidden look.
  void Show(bool show);
  bool IsShown() const { return shown_; }
  void Interact() override;

  const std::vector<Common::Pledge>& VisiblePledges() const { return visiblePledges_; }
  float Angle() const { return angle_; }
  engine::RectTransform* AnimatablePlace() const { return animatablePlace_.get(); }

  // "designAnimationDuration", "animatablePlace", "designHide", "designShow", "visiblePledges", "missNote".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnBoostsController() override;

 private:
  void OnUsageChanged(Common::Pledge pledge, bool activatable);

  float designAnimationDuration_ = 1;
  engine::Ref<engine::RectTransform> animatablePlace_;
  VisualState designHide_, designShow_;
  std::vector<Common::Pledge> visiblePledges_{Common::Pledge::Ads};
  engine::Ref<Common::UI::MissNote> missNote_;
  Common::EventOf<GameplayBoostButton, int> onMissedActionsCountChanged_;
  int missedTriesCount_ = 0;
  bool isActivatable_ = false;
  bool shown_ = false;
  float angle_ = 0;  // the turn as a value, so whole turns of a design survive
  Common::CachedTween showTween_;
};

}  // namespace UI
