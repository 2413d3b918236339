/*
 * Hands gameplay classes to the engine's type registry and gives GameplayController four start-up
 * steps, for vibration, audio, the shop and the promotions. The steps are set here as functions
 * and do their work when they are run, so each looks its service up by Instance() at that moment
 * and does nothing when there is none. Setting a step of the same name again replaces the
 * function, so the order of registration matters for those names.
 */
#include "gameplay/RegisterTypes.h"

#include "gameplay/AdsController.h"
#include "gameplay/AnimationAsSequence.h"
#include "gameplay/AnimationCallsWrapper.h"
#include "gameplay/AnimatorStarter.h"
#include "gameplay/AudioController.h"
#include "gameplay/AutoRotation.h"
#include "gameplay/BoostDecorations.h"
#include "gameplay/BoostTokenView.h"
#include "gameplay/BoostView.h"
#include "gameplay/BoostsController.h"
#include "gameplay/BuildDependency.h"
#include "gameplay/BuildableAnimation.h"
#include "gameplay/BuildableBricks.h"
#include "gameplay/BuildableSlice.h"
#include "gameplay/Building.h"
#include "gameplay/BuildingDestroyer.h"
#include "gameplay/BuildingFinalization.h"
#include "gameplay/CarController.h"
#include "gameplay/CurveBasedAutoPosition.h"
#include "gameplay/DailyBoostToken.h"
#include "gameplay/Decorations.h"
#include "gameplay/DestroySelf.h"
#include "gameplay/EnvironmentController.h"
#include "gameplay/FXManager.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayController.h"
#include "gameplay/GameplayView.h"
#include "gameplay/InRowLightSwitcher.h"
#include "gameplay/IncomeController.h"
#include "gameplay/Jump.h"
#include "gameplay/LevelController.h"
#include "gameplay/LookAtCamera.h"
#include "gameplay/MoneySoftAdder.h"
#include "gameplay/MovingOffset.h"
#include "gameplay/MusicController.h"
#include "gameplay/ObscureController.h"
#include "gameplay/ProjectileSpawner.h"
#include "gameplay/PromoController.h"
#include "gameplay/SceneWatchdog.h"
#include "gameplay/ScreenAnimation.h"
#include "gameplay/ShopController.h"
#include "gameplay/SoundBehaviours.h"
#include "gameplay/SpookyLights.h"
#include "gameplay/SpookyOneLight.h"
#include "gameplay/Swarm.h"
#include "gameplay/VibrationController.h"

namespace Gameplay {
// A call passes nothing but the type; the name, such as "Gameplay.Projectile", stands in the
// class's own MV_OBJECT line. PropTime and PropVisibility have no call because they are plain
// helpers without that line.
void RegisterGameplayTypes() {
  engine::RegisterType<BuildableBricks>();
  engine::RegisterType<LevelController>();
  engine::RegisterType<GameplayView>();
  engine::RegisterType<MoneySoftAdder>();
  engine::RegisterType<Swarm>();
  engine::RegisterType<BuildableSlice>();
  engine::RegisterType<BuildableAnimation>();
  engine::RegisterType<BuildDependency>();
  engine::RegisterType<Building>();
  engine::RegisterType<GameplayController>();
  engine::RegisterType<IncomeController>();
  engine::RegisterType<BoostsController>();
  engine::RegisterType<SceneWatchdog>();
  engine::RegisterType<GameplayCamera>();
  engine::RegisterType<LookAtCamera>();
  engine::RegisterType<ObscureController>();
  engine::RegisterType<EnvironmentController>();
  engine::RegisterType<BuildingFinalization>();
  engine::RegisterType<FXManager>();
  engine::RegisterType<BuildingDestroyer>();
  engine::RegisterType<VibrationController>();
  // The plain step for builds without the interface; the interface's own, with the buy buttons, replaces it.
  GameplayController::SetStepInit("Initializing VibrationController", [](GameplayController*) {
    if (VibrationController* vibration = VibrationController::Instance()) vibration->Init();
  });
  engine::RegisterType<AudioController>();
  engine::RegisterType<MusicController>();
  engine::RegisterType<UiSoundBehaviour>();
  engine::RegisterType<BuildingSoundBehaviour>();
  engine::RegisterType<CurrencySoundBehaviour>();
  engine::RegisterType<HandlingSoundBehaviour>();
  // The text is the key under which the step is set, so a replacement has to repeat it exactly.
  GameplayController::SetStepInit("Initializing AudioController", [](GameplayController*) {
    if (AudioController* audio = AudioController::Instance()) audio->Init();
  });
  // A data asset, not a behaviour: its Fields starts from DataAsset. It is registered in the same
  // way as the scene's behaviours.
  engine::RegisterType<ShopController>();
  engine::RegisterType<PromoController>();
  engine::RegisterType<AdsController>();
  GameplayController::SetStepInit("Initializing ShopController", [](GameplayController*) {
    // Init also grants purchases the store still holds. Those need the progress and
    // BoostsController; when either is absent they stay unconfirmed and wait for a later try.
    if (ShopController* shop = ShopController::Instance()) shop->Init();
  });
  GameplayController::SetStepInit("Initializing PromoController", [](GameplayController*) {
    // Either argument may be null; Init then returns without marking itself done, so the step
    // needs the progress and the shop to exist before it.
    if (PromoController* promo = PromoController::Instance())
      promo->Init(Data::Progress::Instance(), ShopController::Instance());
  });
  engine::RegisterType<Decorations>();
  // Basic and BackgroundColors come in through a header that bears another name.
  engine::RegisterType<Basic>();
  engine::RegisterType<BackgroundColors>();
  engine::RegisterType<ProjectileSpawner>();
  // Declared in the spawner's header, but a behaviour of its own and so registered by itself.
  engine::RegisterType<Projectile>();
  engine::RegisterType<DailyBoostToken>();
  engine::RegisterType<BoostDecorations>();
  engine::RegisterType<BoostView>();
  engine::RegisterType<BoostTokenView>();
  // Scene props.
  engine::RegisterType<InRowLightSwitcher>();
  engine::RegisterType<SpookyOneLight>();
  engine::RegisterType<SpookyLights>();
  engine::RegisterType<CarController>();
  engine::RegisterType<Jump>();
  engine::RegisterType<AutoRotation>();
  engine::RegisterType<CurveBasedAutoPosition>();
  engine::RegisterType<MovingOffset>();
  engine::RegisterType<ScreenAnimation>();
  engine::RegisterType<AnimationAsSequence>();
  engine::RegisterType<AnimationCallsWrapper>();
  engine::RegisterType<AnimatorStarter>();
  engine::RegisterType<DestroySelf>();
}
}  // namespace Gameplay
