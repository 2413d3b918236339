// The base of every button that offers one boost asset (the HUD's boost buttons, the shop's boost entries): a
// click opens the boost's dialog through the boosts controller, the optional icon shows the boost's icon and
// is redrawn on every language change, and the subclasses learn when the boosts controller is ready.
#pragma once
#include "data/Boosts/Boost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/Pledge.h"
#include "gameplay/BoostsController.h"

namespace UI {

class BoostButtonBase : public engine::UIBehaviour, public Common::IDependOnInit<Gameplay::BoostsController> {
  MV_OBJECT(BoostButtonBase, engine::UIBehaviour, "UI.BoostButtonBase")
 public:
  // Raised right before the boost's dialog is asked for.
  Common::EventOf<BoostButtonBase> OnInteracted;

  Data::Boosts::Boost* Boost() const { return boost_.get(); }
  void SetBoost(Data::Boosts::Boost* boost) { boost_ = boost; }
  engine::Button* Button() const { return button_.get(); }
  bool IsVisible() const { return isVisible_; }
  // With an icon set, shows or hides the button's object too.
  void SetIsVisible(bool visible);

  // The button's click; the base asks for the dialog with no pledge decided.
  virtual void Interact() { FinishInteract(Common::Pledge::None); }
  virtual void UpdateUI();

  // "boost", "icon".
  void Fields(engine::FieldVisitor& v) override {
    engine::UIBehaviour::Fields(v);
    v("boost", boost_)("icon", icon_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  // Once the boosts controller (its first instance) is ready.
  virtual void OnBoostsController() { UpdateUI(); }
  // Raises OnInteracted, then opens the boost's dialog, decided with `cause` unless it is None.
  void FinishInteract(Common::Pledge cause);
  static bool ControllerReady();

  engine::Ref<engine::Image> icon_;

 private:
  engine::Ref<Data::Boosts::Boost> boost_;
  engine::Ref<engine::Button> button_;
  bool isVisible_ = false;
};

}  // namespace UI
