// The offer dialog of a promoted product (each product's offer template carries one): a single dialog at
// a time, raised to the top when opened again; its buy button closes it as it starts the purchase.
#pragma once
#include "engine/ui/Button.h"
#include "foundation/AnimatedModal.h"

namespace UI::Modals {

class SpecialOfferModal : public Common::UI::AnimatedModal<SpecialOfferModal> {
  MV_OBJECT(SpecialOfferModal, engine::Behaviour, "UI.Modals.SpecialOfferModal")
 public:
  // Opens the dialog at this type's template, or raises the open one; for actions set in files.
  static SpecialOfferModal* Show();
  static SpecialOfferModal* Instance();
  // Whether an offer dialog (of any product) is open or closing.
  static bool IsAnyOpen();
  engine::Button* buyButton() const { return buyButton_.get(); }

  // "buyButton", and those of every dialog.
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Button> buyButton_;
  bool buyHooked_ = false;
};

}  // namespace UI::Modals
