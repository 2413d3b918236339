// The button of a reward offered for a rewarded advert: it offers the advert while the advert policy allows
// rewarded videos, and the same reward free (the free icon and "Button_Free") while it does not. An advert
// button waits, suspended, until a video is loaded; a free one never waits.
#pragma once
#include "engine/ui/Image.h"
#include "foundation/InitFramework.h"
#include "foundation/LocalizeText.h"
#include "foundation/Pledge.h"
#include "gameplay/GameplayController.h"
#include "ui/ExtendedButton.h"

namespace UI {

class AdsButton : public ExtendedButton, public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(AdsButton, ExtendedButton, "UI.AdsButton")
 public:
  // Follows the advert door's permission, starting with its current one. Once per button.
  void Init();
  void UpdateUI(bool rewardedVideoAllowed);
  Common::Pledge pledge() const { return pledge_; }

  // "pledgeIcon", "pledgeTitle", "pledge".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void UpdateSuspended();
  engine::Routine WaitForVideo();

  engine::Ref<engine::Image> pledgeIcon_;
  engine::Ref<Common::LocalizeText> pledgeTitle_;
  Common::Pledge pledge_ = Common::Pledge::Ads;
  bool initialized_ = false;
  engine::RoutineHandle waiting_;
};

}  // namespace UI
