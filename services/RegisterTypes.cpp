#include "services/RegisterTypes.h"
#include "gameplay/GameplayController.h"
#include "services/NotificationsController.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/UIEvent.h"
#include "foundation/IAdsWrapper.h"
#include "gameplay/ShopController.h"
#include "services/AdsWrapper.h"
#include "services/AnalyticalClickArea.h"
#include "services/Analytics.h"
#include "services/AnalyticsManager.h"
#include "services/ConsoleOnScreen.h"
#include "services/CurrencyConverter.h"
#include "services/DelayShow.h"
#include "services/FrameRateStatistics.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinConsentDialogData.h"
#include "services/KelvorinConsentSimpleLocalizer.h"
#include "services/KelvorinDialog.h"
#include "services/KelvorinIDSettings.h"
#include "services/KelvorinPlugin.h"
#include "services/MainThreadDispatcher.h"
#include "services/Modals/FeedbackModal.h"
#include "services/Modals/RateUsModal.h"
#include "services/Modals/SettingsModal.h"
#include "services/WWWLoader.h"
#include "ui/Modals/BonusModal.h"
#include "ui/UIController.h"

namespace Services {
void RegisterServicesTypes() {
  // The player's consent answers outlive a reset of the game's own preferences.
  engine::PlayerPrefs::KeepOnReset(Kelvorin::KelvorinConsentDialogData::PREFS_KEY);
  engine::RegisterType<Kelvorin::KelvorinIDSettings>();
  engine::RegisterType<Gameplay::AdsWrapper>();
  // The game's advert door is answered by the wrapper asset, loaded on the first call.
  Common::AdsWrapperLocator::SetLoader([] { Gameplay::AdsWrapper::Instance(); });
  // Hard money and the shop's purchases reach the game analytics through its door.
  Gameplay::Analytics::RegisterDoor();
  engine::RegisterType<Gameplay::Analytics>();
  engine::RegisterType<Gameplay::FrameRateStatistics>();
  engine::RegisterType<Gameplay::AnalyticalClickArea>();
  engine::RegisterType<KelvorinSDK::MainThreadDispatcher>();
  engine::RegisterType<KelvorinSDK::ConsoleOnScreen>();
  engine::RegisterType<Kelvorin::KelvorinPlugin>();
  engine::RegisterType<Services::NotificationsController>();
  // The application's dialogs that reach the reporter and the notifications, which live up here.
  engine::RegisterType<UI::Modals::SettingsModal>();
  engine::RegisterType<UI::Modals::RateUsModal>();
  engine::RegisterType<UI::Modals::FeedbackModal>();
  UI::UIController::hooks().settings = [] { return UI::Modals::SettingsModal::Show() != nullptr; };
  UI::Modals::BonusHooks::Get().rateUs = [](bool force) { UI::Modals::RateUsModal::Show(force); };
  Gameplay::GameplayController::SetStepInit(
      "Initializing NotificationsController", [](Gameplay::GameplayController*) {
        if (auto* notifications = Services::NotificationsController::Instance()) notifications->Init();
      });
  engine::RegisterType<Kelvorin::KelvorinAds>();
  engine::RegisterType<Kelvorin::AnalyticsManager>();
  engine::RegisterType<Kelvorin::KelvorinConsentDialog>();
  engine::RegisterType<Kelvorin::DelayShow>();
  engine::RegisterType<Kelvorin::KelvorinConsentSimpleLocalizer>();
  engine::RegisterType<Kelvorin::KelvorinDialog>();
  engine::RegisterType<Kelvorin::WWWLoader>();
  // What the consent pages' and the message box's buttons call.
  using Kelvorin::KelvorinConsentDialog;
  using Arg = engine::UICallArgument;
  engine::UICalls::Register<KelvorinConsentDialog>(
      "OnPolicyAccepted", [](KelvorinConsentDialog& d, const Arg&) { d.OnPolicyAccepted(); });
  engine::UICalls::Register<KelvorinConsentDialog>(
      "OnPersonalDataAllowed", [](KelvorinConsentDialog& d, const Arg&) { d.OnPersonalDataAllowed(); });
  engine::UICalls::Register<KelvorinConsentDialog>(
      "OnPersonalDataDenied", [](KelvorinConsentDialog& d, const Arg&) { d.OnPersonalDataDenied(); });
  engine::UICalls::Register<KelvorinConsentDialog>(
      "OpenPolicy", [](KelvorinConsentDialog& d, const Arg&) { d.OpenPolicy(); });
  engine::UICalls::Register<Kelvorin::KelvorinDialog>(
      "Hide", [](Kelvorin::KelvorinDialog& d, const Arg&) { d.Hide(); });
  // The kit's class statics start each world afresh.
  static const bool resetRegistered = [] {
    engine::Engine::AddResetHook([] {
      Kelvorin::KelvorinPlugin::ResetStatics();
      Kelvorin::KelvorinConsentDialog::ResetStatics();
      Kelvorin::KelvorinDialog::ResetStatics();
    });
    return true;
  }();
  (void)resetRegistered;
  // The rates are asked for once per run, before the first scene's objects exist.
  static const bool ratesHooked = [] {
    engine::SceneManager::RunBeforeFirstSceneLoad(&Kelvorin::CurrencyConverter::Init);
    // A development run asks for the log window; a normal run has none.
    engine::SceneManager::RunBeforeFirstSceneLoad([] { KelvorinSDK::ConsoleOnScreen::CreateIfAsked(); });
    return true;
  }();
  (void)ratesHooked;
}
}  // namespace Services
