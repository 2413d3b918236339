/*
 * Connects a button to one boost asset and to the boosts controller. Awake registers the click,
 * controller-ready and language listeners; a click passes through the virtual Interact to
 * FinishInteract, which notifies listeners and then calls the controller.
 */
#include "ui/BoostButtonBase.h"

#include "foundation/Localizator.h"

namespace UI {

bool BoostButtonBase::ControllerReady() {
  // IsInstanced is tested first, so Instance is not called before a controller exists.
  return Gameplay::BoostsController::IsInstanced() &&
         Common::InitFramework::IsInitialized(Gameplay::BoostsController::Instance());
}

void BoostButtonBase::Awake() {
  engine::UIBehaviour::Awake();
  button_ = gameObject()->GetComponent<engine::Button>();
  if (button_) button_->onClick().AddListener([this] { Interact(); }, this);
  Common::InitFramework::AfterInit<Gameplay::BoostsController>(
      this, [this] { OnBoostsController(); }, true);
  Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateUI(); });
}

void BoostButtonBase::OnEnable() {
  engine::UIBehaviour::OnEnable();
  // Before the controller is ready the draw is left to OnBoostsController.
  if (ControllerReady()) UpdateUI();
}

void BoostButtonBase::SetIsVisible(bool visible) {
  isVisible_ = visible;
  // Without an icon only the flag changes.
  if (icon_ && button_) button_->gameObject()->SetActive(visible);
}

void BoostButtonBase::UpdateUI() {
  if (icon_ && Boost() && Boost()->Icon()) icon_->SetSprite(Boost()->Icon());
}

void BoostButtonBase::FinishInteract(Common::Pledge cause) {
  OnInteracted.Invoke();
  Gameplay::BoostsController::Interact(Boost(), cause);
}

}  // namespace UI
