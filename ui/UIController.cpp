/*
 * Connects the game's longer-lived objects to the screen: Awake hides the objects that wait for
 * the game, and Init hands out lookups for flying rewards and subscribes to income, progress,
 * buildings and the look-through switch. Events then open dialogs, through a hook where one is set
 * and otherwise through a built-in dialog or a log line. Init also catches up on what came before
 * it, such as offline income already computed or a building already complete. Its income, progress
 * and building listeners are removed before being added, so a repeated Init does not double them.
 */
#include "ui/UIController.h"

#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "foundation/MessageModal.h"
#include "gameplay/BoostTokenView.h"
#include "gameplay/Building.h"
#include "gameplay/BuildingFinalization.h"
#include "gameplay/GameplayCamera.h"
#include "gameplay/GameplayController.h"
#include "gameplay/ObscureController.h"
#include "gameplay/Swarm.h"
#include "ui/BoostsPanel.h"
#include "ui/Header.h"
#include "ui/Menu/Menu.h"
#include "ui/Modals/BonusNewBuildingModal.h"
#include "ui/Modals/BonusOfflineIncomeModal.h"
#include "ui/Modals/DecorModal.h"
#include "ui/Modals/ProgressConflictModal.h"

namespace UI {

namespace {
void NotBuilt(const char* what) { engine::Log::Info(std::string(what) + " is not available in this build"); }
}  // namespace

// The hooks live in a function static, created on the first call and shared by all callers, so
// they can be set before a controller exists and stay set after it is gone.
UIController::Hooks& UIController::hooks() {
  static Hooks h;
  return h;
}

int UIController::TotalDiscordPromotionsCount() {
  return engine::PlayerPrefs::GetInt(keyDiscordPromotions, 0);
}
void UIController::SetTotalDiscordPromotionsCount(int count) {
  engine::PlayerPrefs::SetInt(keyDiscordPromotions, count);
}

void UIController::Awake() {
  SingletonBehaviour::Awake();
  // These objects are hidden by a zero scale and not switched off; ShowAfterInit puts the scale
  // back to 1 when the gameplay controller reports that it is initialised.
  for (auto& t : showAfterInitObjects_)
    if (t) t->SetLocalScale({0, 0, 0});
  if (decorButton_) decorButton_->onClick().AddListener([this] { ShowDecorModal(); }, this);
}

void UIController::Init(Gameplay::GameplayController* gameplay, Gameplay::IncomeController* income,
                        Data::Progress* progress) {
  if (menu_) menu_->Init(gameplay);
  // Reward flights land on the header's places while this interface lives.
  engine::Ref<Header> header = header_;
  // The lambda holds the header by a Ref and not through this, so a lookup made after the header
  // is gone gives null.
  Gameplay::Swarm::SetPlaceFinder(
      [header](Common::Pledge pledge) { return header ? header->GetPlace(pledge) : nullptr; });
  // The daily token flies into the HUD button of its boost type.
  engine::Ref<BoostsPanel> panel = boostsPanel_;
  Gameplay::BoostTokenView::SetTargetFinder([panel](Data::BoostType type) -> engine::RectTransform* {
    BoostButtonBase* button = nullptr;
    // A missing panel or button gives null, as does a button whose transform is not a
    // RectTransform.
    if (!panel || !panel->TryGet(type, button) || !button) return nullptr;
    return dynamic_cast<engine::RectTransform*>(button->transform());
  });
  if (income) {
    income->OnOfflineIncomeChanged.RemoveListeners(this);
    income->OnOfflineIncomeChanged.AddListener(this, [](Gameplay::IncomeController::OfflineIncomeInfo info) {
      if (hooks().bonusOfflineIncome)
        hooks().bonusOfflineIncome(info);
      else
        Modals::BonusOfflineIncomeModal::Show(info);
    });
    // An income computed before the interface existed (the start-up computes it first) is offered now.
    if (income->OfflineIncome().IsAny() && !hooks().bonusOfflineIncome)
      Modals::BonusOfflineIncomeModal::Show(income->OfflineIncome());
  }
  if (progress) {
    progress->OnNewBuildingOwned.RemoveListeners(this);
    progress->OnNewBuildingOwned.AddListener(this, [this](const std::string& name) {
      if (hooks().bonusNewBuilding)
        hooks().bonusNewBuilding(name);
      else
        Modals::BonusNewBuildingModal::Show(name);
      // The promotion is tried at every newly owned building; ShowDiscordChannelModal itself
      // decides whether it is due.
      ShowDiscordChannelModal();
    });
  }
  Gameplay::Building::OnComplete().RemoveListeners(this);
  Gameplay::Building::OnComplete().AddListener(
      this, [this](Gameplay::Building* b) { ShowBuildingFinalization(b); });
  // A building that was complete before the subscription above is not announced through it, so its
  // show is started directly.
  if (gameplay)
    if (Gameplay::Building* current = gameplay->CurrentBuilding(); current && current->IsComplete())
      ShowBuildingFinalization(current);
  if (progress) {
    progress->OnStatesChanged.RemoveListeners(this);
    Common::ExtensionsEvent::AddListener(
        progress->OnStatesChanged, this,
        [](const std::vector<Data::Progress::IState*>& states) {
          Modals::ProgressConflictModal::ShowOrHide(states);
        },
        progress->States());
  }
  if (engine::Toggle* toggle = obscureToggle_.get()) {
    engine::Ref<engine::Toggle> ref(toggle);
    if (Gameplay::ObscureController* obscure = Gameplay::ObscureController::Instance())
      obscure->OnLookThroughChanged.AddListener(this, [ref](bool on) {
        // Look-through changes made elsewhere move the toggle too; the Ref covers a toggle
        // destroyed before this controller.
        if (ref) ref->SetIsOn(on);
      });
    // Through the opposite first, so the toggle's look shows the stored state even when it had it already.
    const bool stored = Gameplay::ObscureController::LookThrough();
    toggle->SetIsOn(!stored);
    toggle->SetIsOn(stored);
    // Subscribed after the two SetIsOn calls, so on a first Init their brief opposite value does
    // not reach SetObscureLookThrough and overwrite the setting.
    toggle->onValueChanged().AddListener([this](bool on) { SetObscureLookThrough(on); }, this);
  }
  if (gameplay) gameplay->OnInitialized().AddListener(this, [this] { ShowAfterInit(); });
  if (progress) {
    progress->OnError.RemoveListeners(this);
    progress->OnError.AddListener(this, [this](Data::Progress::ErrorType e) { ShowWarningModal(e); });
  }
  if (hooks().tutorialInit)
    hooks().tutorialInit();
  else
    NotBuilt("Tutorial");
  // The calendar events' intro dialogs for the active events, and for each one that starts.
  if (hooks().realEventIntros) hooks().realEventIntros();
}

void UIController::ShowAfterInit() {
  for (auto& t : showAfterInitObjects_)
    if (t) t->SetLocalScale({1, 1, 1});
}

void UIController::ShowBuildingFinalization(Gameplay::Building* building) {
  // Without a BuildingFinalization instance the request is dropped, not kept for later.
  if (Gameplay::BuildingFinalization* show = Gameplay::BuildingFinalization::Instance()) show->Init(building);
}

void UIController::SetObscureLookThrough(bool on) {
  if (Gameplay::ObscureController* obscure = Gameplay::ObscureController::Instance())
    obscure->SetLookThrough(on);
}

void UIController::ShowDecorModal() {
  Gameplay::GameplayCamera* camera = Gameplay::GameplayCamera::Instance();
  // With no camera a null building is passed on, to the hook or to the dialog.
  ShowDecorModal(camera ? camera->FocusedBuilding() : nullptr);
}

void UIController::ShowDecorModal(Gameplay::Building* building) {
  if (hooks().decor)
    hooks().decor(building);
  else
    Modals::DecorModal::Show(building);
}

void UIController::ShowDiscordChannelModal() {
  Data::Progress* progress = Data::Progress::Instance();
  // With the default minimum of 3, two owned buildings return here and a third lets the promotion
  // go on to the next check. The cast keeps the comparison between signed numbers.
  if (!progress || static_cast<int>(progress->OwnedBuildings().size()) < minOwnedBuildingsCountForPromotion_)
    return;
  // The count is kept in PlayerPrefs, so the limit spans sessions: with the default of 1, one
  // opened dialog blocks further ones.
  if (TotalDiscordPromotionsCount() >= allowedCountOfDicordPromotions_) return;
  // Counted only when the dialog really opened, so a build without it keeps the player's one showing.
  if (!hooks().discordPromotion) {
    NotBuilt("DiscordPromotionModal");
    return;
  }
  if (hooks().discordPromotion()) SetTotalDiscordPromotionsCount(TotalDiscordPromotionsCount() + 1);
}

void UIController::ShowWarningModal(Data::Progress::ErrorType error) {
  Modals::MessageModal::Show(std::string("Message_") + Data::ToString(error));
}

void UIController::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("obscureToggle", obscureToggle_)("header", header_)("boostsPanel", boostsPanel_)("menu", menu_);
  v("showAfterInitObjects", showAfterInitObjects_)("allowedCountOfDicordPromotions",
                                                   allowedCountOfDicordPromotions_);
  v("minOwnedBuildingsCountForPromotion", minOwnedBuildingsCountForPromotion_)("decorButton", decorButton_);
}

}  // namespace UI
