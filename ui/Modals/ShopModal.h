// The shop dialog other dialogs open when hard money is short: the hard-money packs and the shop boost
// buttons. A single dialog, raised to the top when opened again; a completed purchase closes it, and so
// does the end of a shop boost button's interaction.
#pragma once
#include "foundation/AnimatedModal.h"

namespace UI::Modals {

class ShopModal : public Common::UI::AnimatedModal<ShopModal> {
  MV_OBJECT(ShopModal, engine::Behaviour, "UI.Modals.ShopModal")
 public:
  enum class Section : int32_t { MoneyHard = 1 };

  // Opens the dialog, or raises the open one; the section is where it was asked from.
  static ShopModal* Show(Section section);
  static ShopModal* Instance();

 protected:
  void OnWillHide() override;
  void OnDestroy() override;

 private:
  void HookOnce();
  bool hooked_ = false;
};

}  // namespace UI::Modals
