/*
 * Makes the shop and offer components known to the engine, then exposes a few of their methods
 * under string names that interface files can wire to events. The last step fills a shared hook
 * through which the bonus dialogs open the shop. All of it happens in RegisterShopTypes, which
 * only registers and opens no dialog itself.
 */
#include "engine/core/TypeInfo.h"
#include "engine/ui/UIEvent.h"
#include "ui/Menu/MenuBodyShop.h"
#include "ui/Menu/ShopButton.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/ShopModal.h"
#include "ui/Modals/SpecialOfferModal.h"
#include "ui/Offers/GameplayOfferButton.h"
#include "ui/Offers/OfferContent.h"
#include "ui/Offers/OfferReminder.h"
#include "ui/Offers/ShowOfferTrigger.h"
#include "ui/Offers/SpecialOffer.h"
#include "ui/Offers/SpecialOfferVisibility.h"
#include "ui/Offers/SpecialOfferVisibilityQuarn.h"
#include "ui/RegisterTypes.h"

namespace UI {
void RegisterShopTypes() {
  engine::RegisterType<Menu::MenuBodyShop>();
  engine::RegisterType<Menu::ShopButton>();
  engine::RegisterType<OfferContent>();
  engine::RegisterType<SpecialOffer>();
  engine::RegisterType<SpecialOfferVisibility>();
  engine::RegisterType<SpecialOfferVisibilityQuarn>();
  engine::RegisterType<OfferReminder>();
  engine::RegisterType<ShowOfferTrigger>();
  engine::RegisterType<GameplayOfferButton>();
  engine::RegisterType<Modals::SpecialOfferModal>();
  engine::RegisterType<Modals::ShopModal>();
  // What files may wire: a reminder that opens an offer, an offer that opens its dialog.
  engine::UICalls::Register<ShowOfferTrigger>(
      "ShowOffer", [](ShowOfferTrigger& t, const engine::UICallArgument&) { t.ShowOffer(); });
  // Show is static, so the instance the call arrives with is ignored; Hide below acts on that very
  // instance.
  engine::UICalls::Register<Modals::SpecialOfferModal>(
      "Show",
      [](Modals::SpecialOfferModal&, const engine::UICallArgument&) { Modals::SpecialOfferModal::Show(); });
  engine::UICalls::Register<Modals::SpecialOfferModal>(
      "Hide", [](Modals::SpecialOfferModal& m, const engine::UICallArgument&) { m.Hide(); });
  engine::UICalls::Register<Modals::ShopModal>(
      "Hide", [](Modals::ShopModal& m, const engine::UICallArgument&) { m.Hide(); });
  // The dialogs that lack hard money open the shop dialog on its hard-money section.
  Modals::BonusHooks::Get().shop = [](Data::BoostType) {
    // The boost type passed to the hook is unused: whichever boost the call names, the same
    // section opens.
    Modals::ShopModal::Show(Modals::ShopModal::Section::MoneyHard);
  };
}
}  // namespace UI
