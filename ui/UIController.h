// The root of the game screen's interface over the tower: it holds the bottom menu, the header and the boost
// buttons, and its Init (the start-up step "Initializing UIController") wires the automatic dialogs, the
// completion show of buildings, the look-through switch and the tutorial. It lives and dies with the game
// scene; every subscription to longer-lived objects is owned by it and ends with it.
//
// Dialogs and the tutorial whose screens are not built yet are reached through `Hooks`: an empty hook is
// a logged no-op, and the code that builds the screen sets it (with its library's types). The bonus dialogs
// of a new building and of the offline income open by themselves; their hooks only replace them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/Progress.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "foundation/SingletonBehaviour.h"
#include "gameplay/IncomeController.h"

namespace Gameplay {
class Building;
class GameplayController;
}  // namespace Gameplay

namespace UI {

namespace Menu {
class Menu;
}
class BoostsPanel;
class Header;

class UIController : public Common::SingletonBehaviour<UIController> {
  MV_OBJECT(UIController, engine::Behaviour, "UI.UIController")
 public:
  static constexpr const char* keyDiscordPromotions = "DiscordPromotionModal::SuccessPromotionsCount";

  // Openers of the screens later work provides. Those returning bool say whether the dialog opened.
  struct Hooks {
    std::function<bool(const Gameplay::IncomeController::OfflineIncomeInfo&)> bonusOfflineIncome;
    std::function<bool(const std::string& buildingName)> bonusNewBuilding;
    std::function<bool()> discordPromotion;
    std::function<bool(Gameplay::Building*)> decor;
    std::function<bool()> settings;
    std::function<void()> tutorialInit;
    std::function<void()> realEventIntros;
  };
  static Hooks& hooks();

  bool Destroyable() const override { return true; }

  void Init(Gameplay::GameplayController* gameplay, Gameplay::IncomeController* income,
            Data::Progress* progress);

  void ShowBuildingFinalization(Gameplay::Building* building);
  void SetObscureLookThrough(bool on);
  // The decoration dialog for the building the camera focuses.
  void ShowDecorModal();
  static void ShowDecorModal(Gameplay::Building* building);
  // Opens the chat-channel promotion once the player owns enough buildings, as often as allowed.
  void ShowDiscordChannelModal();
  // A storage error as a toast "Message_{0}" with the error's name.
  void ShowWarningModal(Data::Progress::ErrorType error);

  Header* header() const { return header_.get(); }
  BoostsPanel* boostsPanel() const { return boostsPanel_.get(); }
  Menu::Menu* menu() const { return menu_.get(); }
  static int TotalDiscordPromotionsCount();
  static void SetTotalDiscordPromotionsCount(int count);

  // "obscureToggle", "header", "boostsPanel", "menu", "showAfterInitObjects",
  // "allowedCountOfDicordPromotions", "minOwnedBuildingsCountForPromotion", "decorButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  void ShowAfterInit();

  engine::Ref<engine::Toggle> obscureToggle_;
  engine::Ref<engine::Button> decorButton_;  // opens ShowDecorModal
  engine::Ref<Header> header_;
  engine::Ref<BoostsPanel> boostsPanel_;
  engine::Ref<Menu::Menu> menu_;
  std::vector<engine::Ref<engine::Transform>> showAfterInitObjects_;
  int allowedCountOfDicordPromotions_ = 1;
  int minOwnedBuildingsCountForPromotion_ = 3;
};

}  // namespace UI
