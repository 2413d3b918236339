/*
 * Wires the data layer into the engine at start-up: which preferences survive a reset, where the
 * synced clock gets its time, and which types scene and asset files can name. It has to run before
 * the first scene loads, because that scene holds a ProgressStarter.
 */
#include "data/RegisterTypes.h"

#include "data/Balance.h"
#include "data/Boosts/BoostToken.h"
#include "data/Boosts/Building.h"
#include "data/Boosts/Decoration.h"
#include "data/Boosts/IncomeRate.h"
#include "data/Boosts/MoneyHard.h"
#include "data/Boosts/MoneySoft.h"
#include "data/Boosts/OfflineIncome.h"
#include "data/Boosts/RemoveAds.h"
#include "data/Boosts/Roulette.h"
#include "data/Boosts/Upgrade.h"
#include "data/Buildings.h"
#include "data/Decoration.h"
#include "data/DeviceIdAuthenticator.h"
#include "data/Element.h"
#include "data/Elements.h"
#include "data/Progress.h"
#include "data/ProgressStarter.h"
#include "data/Style.h"
#include "data/SyncTime.h"
#include "data/UrlsDictionary.h"
#include "data/UserController.h"
#include "data/VibratorPresets.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/SyncedClock.h"

namespace Data {
void RegisterDataTypes() {
  // The account a device signs in to, and its session, outlive a reset of the game's own preferences.
  engine::PlayerPrefs::KeepOnReset(DeviceIdAuthenticator::keyDeviceId);
  engine::PlayerPrefs::KeepOnReset(UserController::keyAuthToken);
  // Passes the function itself rather than a time read now, since SyncTime::Init has yet to run at
  // this point.
  Common::SyncedClock::SetSource(&SyncTime::SyncedTime);
  // Registration is per type, so a new type that scenes or assets name needs its own line in this
  // list.
  engine::RegisterType<Balance>();
  engine::RegisterType<Buildings>();
  engine::RegisterType<Boosts::IncomeRate>();
  engine::RegisterType<Boosts::MoneySoft>();
  engine::RegisterType<Boosts::MoneySoftRandomized>();
  engine::RegisterType<Boosts::Roulette>();
  engine::RegisterType<Boosts::MoneyHard>();
  engine::RegisterType<Boosts::RemoveAds>();
  engine::RegisterType<Boosts::OfflineIncome>();
  engine::RegisterType<Boosts::BoostToken>();
  engine::RegisterType<Boosts::Decoration>();
  engine::RegisterType<Boosts::Building>();
  engine::RegisterType<Boosts::Upgrade>();
  engine::RegisterType<Decoration>();
  engine::RegisterType<Element>();
  engine::RegisterType<Elements>();
  engine::RegisterType<Progress>();
  // Its Awake touches the Progress instance, which loads that asset, so both types must be known
  // by then.
  engine::RegisterType<ProgressStarter>();
  engine::RegisterType<Style>();
  engine::RegisterType<VibratorPresets>();
  engine::RegisterType<Common::UrlsDictionary>();
  engine::RegisterType<UserController>();
  // Init is only queued here; code running while the first scene loads cannot count on it having
  // run.
  engine::SceneManager::RunAfterFirstSceneLoad(&SyncTime::Init);
}
}  // namespace Data
