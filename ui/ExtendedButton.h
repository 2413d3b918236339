// A button that can show itself waiting ("Suspended", an animator bool: it is still there, but what it
// offers is not ready yet) and tells the panels beside it when it is enabled and disabled.
#pragma once
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"

namespace UI {

class ExtendedButton : public engine::UIBehaviour {
  MV_OBJECT(ExtendedButton, engine::UIBehaviour, "UI.ExtendedButton")
 public:
  static constexpr const char* paramSuspended = "Suspended";

  // True when the button is enabled, false when it is disabled.
  Common::EventOf<ExtendedButton, bool> OnEnabled;

  // Its object active and the component enabled.
  bool IsEnabled() const { return isActiveAndEnabled(); }
  // The animator's "Suspended"; false, and set to nothing, without an animator.
  bool Suspended() const;
  void SetSuspended(bool suspended);

  engine::Animator* Animator() const { return animator_.get(); }
  engine::Button* Button() const { return button_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override { OnEnabled.Invoke(true); }
  void OnDisable() override { OnEnabled.Invoke(false); }

 private:
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Button> button_;
};

}  // namespace UI
