// The Cheats tab's body, in developer builds only: buttons that change money, steps, buildings, boosts,
// saves and timers, and drive the music and the vibrator, so a developer can reach any state of the game
// quickly. Each action is bound to a button of the body's template by name; arguments from the template
// are checked, and a value the action cannot use is logged and changes nothing.
#pragma once
#include <string>

#include "data/Balance.h"
#include "engine/time/Task.h"
#include "engine/ui/Text.h"
#include "foundation/Currency.h"
#include "ui/Menu/MenuBody.h"

namespace UI::Menu {

class MenuBodyCheats : public MenuBody {
  MV_OBJECT(MenuBodyCheats, MenuBody, "UI.Menu.MenuBodyCheats")
 public:
  // The body's type and the actions its buttons call, by name.
  static void Register();

  // --- The building in view
  std::string BuildingName() const;
  const Data::Balance::BuildingBalance* BuildingBalance() const;

  // --- Actions
  void AddSteps(int count);
  void GetOfflineIncome();
  void AddMoneySoft() { AddMoney(Common::Currency::Soft); }
  void AddMoneyHard() { AddMoney(Common::Currency::Hard); }
  void SubMoneySoft() { SubMoney(Common::Currency::Soft); }
  void SubMoneyHard() { SubMoney(Common::Currency::Hard); }
  void OwnAllBuildings();
  void ResetBoostsAdsCooldown();
  void RemoveTemporalBoosts();
  // Erases the slot files and the game's own preferences, keeping what identifies the device and the
  // player's consent, and once the files are gone starts the stores again: the game goes on from what
  // they hold. The task ends when the stores are running again.
  engine::Task<> DeleteProgressLocal();
  void DeleteProgressRemote();
  void ResetHeaderBar();
  void ShowRateUs();
  // Every promotion shown with an end ends 60 s from now; those shown as forever are left alone.
  void AlmostFinalizeShopPromos();
  void Vibrate(float power);
  void PrevSong();
  void NextSong();
  void ResetDailyBoostTime();

  // The active track's name in `activeSongText`.
  void UpdateView();
  engine::Text* activeSongText() const { return activeSongText_.get(); }

  void Refill(Gameplay::Building*) override {}
  // "activeSongText".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  void AddMoney(Common::Currency currency);
  void SubMoney(Common::Currency currency);

  engine::Ref<engine::Text> activeSongText_;
};

}  // namespace UI::Menu
