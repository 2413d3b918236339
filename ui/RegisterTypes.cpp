/*
 * Makes the UI classes known to the engine and connects lower layers to the UI. Besides the type
 * registrations, it hands callbacks to the gameplay controllers, which lets them open dialogs
 * without including UI headers, and it binds call names to methods. It also supplies two start-up
 * steps, one for UIController and one for the vibrations. The callbacks look up their instances
 * when they run, so registration itself needs no controller to exist.
 */
#include "ui/RegisterTypes.h"

#include "data/Progress.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UIEvent.h"
#include "gameplay/BoostsController.h"
#include "gameplay/GameplayController.h"
#include "gameplay/IncomeController.h"
#include "gameplay/ShopController.h"
#include "gameplay/VibrationController.h"
#include "ui/AdsButton.h"
#include "ui/AdsChallengePanel.h"
#include "ui/BoostButtonBase.h"
#include "ui/BoostTeaser.h"
#include "ui/BoostTeaserGroup.h"
#include "ui/BoostUsageTimer.h"
#include "ui/BoostsPanel.h"
#include "ui/BuildingIndicator.h"
#include "ui/BuildingProgressIndicator.h"
#include "ui/ButtonStateDisabled.h"
#include "ui/CollectionPopup.h"
#include "ui/GameplayBoostButton.h"
#include "ui/Header.h"
#include "ui/IncomeMultiplierIndicator.h"
#include "ui/InputFieldHandler.h"
#include "ui/LevelIndicator.h"
#include "ui/Loading.h"
#include "ui/Menu/BuyMultiplierButton.h"
#include "ui/Menu/DeveloperCheats.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuBodyCollection.h"
#include "ui/Menu/MenuBodyElements.h"
#include "ui/Menu/MenuBodyEmpty.h"
#include "ui/Menu/MenuBodyRow.h"
#include "ui/Menu/MenuBodyRowElement.h"
#include "ui/Menu/MenuBodyRowUpgrade.h"
#include "ui/Menu/MenuBodyUpgrades.h"
#include "ui/Menu/MenuItemBuilding.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Menu/RowRepeatModifier.h"
#include "ui/Modals/BonusLevelUpModal.h"
#include "ui/Modals/BonusNewBuildingModal.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"
#include "ui/Modals/BoostModal.h"
#include "ui/Modals/BoostMoneySoftRandomizedModal.h"
#include "ui/Modals/BoostRouletteModal.h"
#include "ui/Modals/BoostUpgradeModal.h"
#include "ui/Modals/DecorModal.h"
#include "ui/Modals/DiscordPromotionModal.h"
#include "ui/Modals/InappBoostPurchaseResultModal.h"
#include "ui/Modals/ProgressConflictModal.h"
#include "ui/Modals/ProgressVariant.h"
#include "ui/Modals/RoulettePrize.h"
#include "ui/MoneyIndicator.h"
#include "ui/MoneySoftFlowIndicator.h"
#include "ui/OfflineWarningIndicator.h"
#include "ui/OpenUrl.h"
#include "ui/RectResizer.h"
#include "ui/RectResizerHandle.h"
#include "ui/RectResizerToggle.h"
#include "ui/SeparatedProgressBar.h"
#include "ui/ShopBoostButton.h"
#include "ui/ShopTimer.h"
#include "ui/SplitScreen.h"
#include "ui/SpritesToggler.h"
#include "ui/TemporalBoostCooldown.h"
#include "ui/UIController.h"
#include "ui/VerticalAutoSnapUiContoller.h"

namespace UI {
// Has to run before a scene or asset file that names one of these types is loaded, and before the
// gameplay start-up reaches the steps supplied at the end. A new UI component needs its own line
// here or in RegisterShopTypes.
void RegisterUITypes() {
  // The name a class goes by stands in its own MV_OBJECT line, "UI.RectResizer" for this one, so
  // renaming the C++ class alone leaves that string as it was.
  engine::RegisterType<RectResizer>();
  engine::RegisterType<RectResizerHandle>();
  engine::RegisterType<RectResizerToggle>();
  engine::RegisterType<Menu::Menu>();
  engine::RegisterType<Menu::MenuBody>();
  engine::RegisterType<Menu::MenuTab>();
  engine::RegisterType<Menu::BuyMultiplierButton>();
  engine::RegisterType<Menu::MenuBodyElements>();
  engine::RegisterType<Menu::MenuBodyEmpty>();
  engine::RegisterType<Menu::MenuBodyRow>();
  engine::RegisterType<Menu::MenuBodyRowElement>();
  engine::RegisterType<Menu::MenuBodyUpgrades>();
  engine::RegisterType<Menu::MenuBodyRowUpgrade>();
  engine::RegisterType<Menu::RowRepeatModifier>();
  engine::RegisterType<Menu::MenuBodyCollection>();
  engine::RegisterType<Menu::MenuItemBuilding>();
  // This one goes through its own static Register instead of RegisterType, so changes to how it is
  // registered belong in that class.
  Menu::DeveloperCheats::Register();
  engine::RegisterType<BuildingIndicator>();
  engine::RegisterType<CollectionPopup>();
  engine::RegisterType<CollectionPopupItem>();
  engine::RegisterType<Modals::BonusLevelUpModal>();
  engine::RegisterType<Modals::BonusNewBuildingModal>();
  engine::RegisterType<Modals::BonusOfflineIncomeModal>();
  engine::RegisterType<Modals::DecorModal>();
  // A class used along with a dialog still needs a line of its own, because each call covers just
  // the type it names.
  engine::RegisterType<Modals::DecorItem>();
  engine::RegisterType<UIController>();
  engine::RegisterType<Header>();
  engine::RegisterType<Loading>();
  engine::RegisterType<BoostButtonBase>();
  engine::RegisterType<BoostsPanel>();
  engine::RegisterType<GameplayBoostButton>();
  engine::RegisterType<ShopBoostButton>();
  engine::RegisterType<BoostTeaser>();
  engine::RegisterType<BoostTeaserGroup>();
  engine::RegisterType<BoostUsageTimer>();
  engine::RegisterType<TemporalBoostCooldown>();
  engine::RegisterType<MoneyIndicator>();
  engine::RegisterType<DecorCountIndicator>();
  engine::RegisterType<MoneySoftFlowIndicator>();
  engine::RegisterType<LevelIndicator>();
  engine::RegisterType<BuildingProgressIndicator>();
  engine::RegisterType<IncomeMultiplierIndicator>();
  engine::RegisterType<ShopTimer>();
  engine::RegisterType<SplitScreen>();
  // The common buttons and small panels.
  engine::RegisterType<ExtendedButton>();
  engine::RegisterType<AdsButton>();
  engine::RegisterType<ButtonStateDisabled>();
  engine::RegisterType<SpritesToggler>();
  engine::RegisterType<InputFieldHandler>();
  engine::RegisterType<SeparatedProgressBar>();
  engine::RegisterType<VerticalAutoSnapUiContoller>();
  engine::RegisterType<OpenUrl>();
  engine::RegisterType<AdsChallengePanel>();
  engine::RegisterType<OfflineWarningIndicator>();
  engine::RegisterType<Modals::ProgressConflictModal>();
  engine::RegisterType<Modals::DiscordPromotionModal>();
  // UIController reaches the dialog through this hook. Comparing the result of Show with null
  // turns it into a bool, so the caller learns whether a dialog was returned without knowing its
  // type.
  UIController::hooks().discordPromotion = [] { return Modals::DiscordPromotionModal::Show() != nullptr; };
  engine::RegisterType<Modals::ProgressVariant>();
  engine::RegisterType<Modals::BoostModal>();
  engine::RegisterType<Modals::BoostUpgradeModal>();
  engine::RegisterType<Modals::BoostMoneySoftRandomizedModal>();
  engine::RegisterType<Modals::BoostRouletteModal>();
  engine::RegisterType<Modals::RoulettePrize>();
  engine::RegisterType<Modals::InappBoostPurchaseResultModal>();
  // The boosts controller opens the boost dialogs, which live up here.
  Gameplay::BoostsController::SetDialogOpener(&Modals::BoostModal::ShowFor);
  // The shop controller gets a callback for showing what a purchase granted. The lambda captures
  // nothing and passes the product and the boost straight on, so it holds no object that could go
  // away before a later purchase.
  Gameplay::ShopController::SetGrantShower(
      [](Gameplay::ShopController::ProductEntity& product, Data::Boosts::Boost* boost) {
        Modals::InappBoostPurchaseResultModal::Show(product, boost);
      });
  // Header binds its own call names, in the way done below for MenuBody and UIController.
  Header::RegisterCalls();
  // The shop's types are registered from here, so a caller of RegisterUITypes does not have to
  // call both functions.
  RegisterShopTypes();
  // A body's scroll view shows the bar while it scrolls.
  engine::UICalls::Register<Menu::MenuBody>(
      "ShowScroll", [](Menu::MenuBody& b, const engine::UICallArgument&) { b.ShowScroll(); });
  // The string is what callers use to reach the method, so it must stay the same when the C++
  // method is renamed. The call's argument is ignored.
  engine::UICalls::Register<UIController>(
      "ShowDecorModal", [](UIController& c, const engine::UICallArgument&) { c.ShowDecorModal(); });
  // Init receives the gameplay controller from the step itself, while the income controller and
  // the progress are fetched as the step runs. Without a UIController the step does nothing.
  Gameplay::GameplayController::SetStepInit("Initializing UIController", [](Gameplay::GameplayController* g) {
    if (UIController* ui = UIController::Instance())
      ui->Init(g, Gameplay::IncomeController::Instance(), Data::Progress::Instance());
  });
  // The vibrations follow the menu's buy buttons too, which live up here.
  Gameplay::GameplayController::SetStepInit(
      "Initializing VibrationController", [](Gameplay::GameplayController*) {
        Gameplay::VibrationController* vibration = Gameplay::VibrationController::Instance();
        if (!vibration) return;
        // The controller is initialised before it is subscribed, so the first held-button event
        // finds it set up.
        vibration->Init();
        // Repeating the step would otherwise add a second listener, and each press would be
        // reported twice. The vibration controller is the listener's owner, which is what lets
        // RemoveListeners find it here.
        Menu::MenuBodyRow::OnRepeatChanged().RemoveListeners(vibration);
        Menu::MenuBodyRow::OnRepeatChanged().AddListener(
            vibration, [vibration](bool held) { vibration->OnBuyButtonHeld(held); });
      });
}
}  // namespace UI
