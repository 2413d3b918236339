/*
 * Runs the tutorial's scenarios as coroutines. The teaching ones wait for a state of the game, put
 * a pointer on the thing to press, wait for the player to act and dispose of the pointer; a quest
 * being activated or completed starts and ends them. The booster ones work through stored usage
 * times instead, which HideBoost writes and ShowBoost clears. After an await the menu, a building
 * or a dialog may be gone, and engine::Ref handles and fresh menu() lookups are how the routines
 * notice. Teaching routines switch real events off and MakingOffers::Finally switches them on.
 */
#include "quests/TutorialScenarios.h"

#include <cstdint>
#include <memory>

#include "data/Balance.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/util/Format.h"
#include "foundation/Modal.h"
#include "gameplay/BoostsController.h"
#include "gameplay/Building.h"
#include "gameplay/DailyBoostToken.h"
#include "gameplay/GameplayController.h"
#include "gameplay/GameplayView.h"
#include "quests/RealEventsController.h"
#include "quests/TutorialModal.h"
#include "ui/Menu/Menu.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuBodyElements.h"
#include "ui/Menu/MenuTab.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/DecorModal.h"
#include "ui/RectResizer.h"
#include "ui/UIController.h"

namespace Quests {

using Tab = UI::Menu::Menu::TabType;

namespace {

void SetRealEvents(bool on) {
  if (!RealEventsController::IsInstanced()) return;
  if (RealEventsController* events = RealEventsController::Instance()) events->SetIsActive(on);
}

Gameplay::Building* CurrentBuilding() {
  if (!Gameplay::GameplayController::IsInstanced()) return nullptr;
  Gameplay::GameplayController* g = Gameplay::GameplayController::Instance();
  return g ? g->CurrentBuilding() : nullptr;
}

engine::GameObject* TabObject(UI::Menu::Menu* menu, Tab type) {
  UI::Menu::MenuTab* tab = menu ? menu->GetTab(type) : nullptr;
  return tab ? tab->gameObject() : nullptr;
}

// False also when the menu, the tab or its toggle is missing, so a wait for a tab to be on has to
// test the menu as well or it could last for good.
bool TabIsOn(UI::Menu::Menu* menu, Tab type) {
  UI::Menu::MenuTab* tab = menu ? menu->GetTab(type) : nullptr;
  return tab && tab->Toggle() && tab->Toggle()->isOn();
}

// Zero stands both for no upgrade bought and for no progress object; HowToUpgrade keeps teaching
// while it is zero.
int MoneySoftIncrementLevel() {
  Data::Progress* p = Data::Progress::Instance();
  return p ? p->MoneySoftIncrementLevel() : 0;
}

}  // namespace

// The four objects the first three scenarios keep away: the look-through toggle, the panel's grip and the
// upgrades and shop tabs, each left out when the screen has none.
static std::vector<engine::GameObject*> TeachingBotherObjects(Tutorial* tutorial, UI::Menu::Menu* menu) {
  std::vector<engine::GameObject*> out;
  if (tutorial)
    if (engine::GameObject* toggle = Tutorial::Scenario::Get(tutorial->obscureTogglePath()))
      out.push_back(toggle);
  // The grip is found by name from the menu's transform. If it is renamed there, it drops out of
  // the list without a warning.
  if (menu)
    if (engine::Transform* handle = menu->transform()->Find("ResizerHandle"))
      out.push_back(handle->gameObject());
  if (engine::GameObject* tab = TabObject(menu, Tab::Upgrades)) out.push_back(tab);
  if (engine::GameObject* tab = TabObject(menu, Tab::Shop)) out.push_back(tab);
  return out;
}

// ---------------------------------------------------------------- 1. HowToBuild

bool Tutorial::HowToBuild::IsStartable() { return tutorial()->IsActivatedQuestEntityId(questEntityId); }

bool Tutorial::HowToBuild::IsFinalizable() {
  return tutorial()->IsCompletedQuestEntityId(questEntityId) || Scenario::IsFinalizable();
}

std::vector<engine::GameObject*> Tutorial::HowToBuild::GetBotherObjects() {
  return TeachingBotherObjects(tutorial(), menu());
}

engine::Routine Tutorial::HowToBuild::Routine() {
  if (tutorial()->IsCompletedQuestEntityId(questEntityId)) co_return;
  SetRealEvents(false);
  co_await WaitForUserInactive();
  // Shared with the dialog's hide action, which may outlive this step.
  auto dialogOpen = std::make_shared<bool>(false);
  // The hide action holds its own share of the flag, so the flag outlives this routine if need be.
  // It is set from the result once Show has returned: with no dialog it stays false and the wait
  // below ends at once.
  engine::Ref<UI::Modals::TutorialModal> dialog(
      UI::Modals::TutorialModal::Show(Name(), [dialogOpen] { *dialogOpen = false; }));
  *dialogOpen = static_cast<bool>(dialog);
  dialogOpen_ = dialogOpen;
  // Preset 0 is applied while the dialog is still up; HowToUpgrade::Finally can later return the
  // panel to its default preset.
  if (UI::Menu::Menu* m = menu())
    if (UI::RectResizer* resizer = m->ResizeController()) resizer->SetPresetIndex(0, true);
  dialog_ = dialog;
  // The dialog is tested besides the flag because one that goes away without running its hide
  // action would leave the flag true and the wait endless.
  co_await engine::WaitWhile{[this] { return dialogOpen_ && *dialogOpen_ && dialog_; }};
  dialogOpen_.reset();
  UI::Menu::Menu* m = menu();
  auto* elements = m ? m->GetBody<UI::Menu::MenuBodyElements>(Tab::Elements) : nullptr;
  engine::Ref<Common::UI::PointerHint> pointer;
  if (elements) {
    elements->SetBestRowBehaviour(UI::Menu::MenuBodyElements::BestRow::FirstUncomplete);
    pointer = MakePointer(elements->transform(), "the elements list");
    if (pointer) {
      pointer->Place(engine::Vector2{-175, -100}, engine::Vector2{1, 1});
      pointer->ShowPress();
    }
  } else {
    Warn("the elements list is missing");
  }
  // Reached with or without a pointer: a missing list costs the hint, but the step still lasts
  // until its quest is completed or the base rule ends it.
  co_await engine::WaitUntil{[this] { return IsFinalizable(); }};
  Dispose(pointer);
}

// Routine switches the list to FirstUncomplete and does not switch it back itself, so without this
// the list would keep that choice after the lesson.
void Tutorial::HowToBuild::Finally() {
  UI::Menu::Menu* m = menu();
  if (auto* elements = m ? m->GetBody<UI::Menu::MenuBodyElements>(Tab::Elements) : nullptr)
    elements->SetBestRowBehaviour(UI::Menu::MenuBodyElements::BestRow::FirstCheapestOrUnrewarded);
}

// ---------------------------------------------------------------- 2. HowToEarn

bool Tutorial::HowToEarn::IsStartable() { return tutorial()->IsActivatedQuestEntityId(questEntityId); }

bool Tutorial::HowToEarn::IsFinalizable() {
  return tutorial()->IsCompletedQuestEntityId(questEntityId) || Scenario::IsFinalizable();
}

std::vector<engine::GameObject*> Tutorial::HowToEarn::GetBotherObjects() {
  return TeachingBotherObjects(tutorial(), menu());
}

engine::Routine Tutorial::HowToEarn::Routine() {
  if (tutorial()->IsCompletedQuestEntityId(questEntityId)) co_return;
  Gameplay::Building* building = CurrentBuilding();
  // The lesson belongs to the building named in buildingName; in another one the routine ends
  // before it touches real events.
  if (!building || building->Name() != buildingName) co_return;
  SetRealEvents(false);
  const double threshold = moneySoftThreshold;
  // Waits for the player to run short of money. With the default threshold of 10, a balance of 9
  // goes on to the lesson and exactly 10 keeps waiting. IsFinalizable can end the wait too, hence
  // the second look at the balance.
  co_await engine::WaitUntil{[this, threshold] { return MoneySoft() < threshold || IsFinalizable(); }};
  if (MoneySoft() >= threshold) co_return;
  auto* view = Get<Gameplay::GameplayView>("/UI/SafeArea/GameplayView");
  if (!view) {
    Warn("the touch surface /UI/SafeArea/GameplayView is missing");
    co_return;
  }
  engine::Ref<Common::UI::PointerHint> pointer(MakePointer(view->transform(), "the tower"));
  if (pointer) pointer->ShowTap();
  // Counts taps from here on, not earlier ones; with tapsToTeach at 3 the wait below ends on the
  // third. Losing the view ends it as well, since no tap could then arrive.
  auto taps = std::make_shared<int>(0);
  taps_ = taps;
  // The counter ends with this step (or with the tutorial, its owner).
  const engine::ListenerId counting =
      view->onTap().AddListener([taps](engine::Vector2) { ++*taps; }, tutorial());
  view_ = view;
  co_await engine::WaitWhile{[this] { return view_ && taps_ && *taps_ < tapsToTeach; }};
  taps_.reset();
  if (view_) view_->onTap().RemoveListener(counting);
  Dispose(pointer);
}

void Tutorial::HowToEarn::Fields(engine::FieldVisitor& v) {
  v("buildingName", buildingName)("moneySoftThreshold", moneySoftThreshold);
}

// ---------------------------------------------------------------- 3. HowToUpgrade

bool Tutorial::HowToUpgrade::IsStartable() { return tutorial()->IsActivatedQuestEntityId(questEntityId); }

bool Tutorial::HowToUpgrade::IsFinalizable() {
  return tutorial()->IsCompletedQuestEntityId(questEntityId) || Scenario::IsFinalizable();
}

std::vector<engine::GameObject*> Tutorial::HowToUpgrade::GetBotherObjects() {
  return TeachingBotherObjects(tutorial(), menu());
}

engine::Routine Tutorial::HowToUpgrade::Routine() {
  SetRealEvents(false);
  co_await WaitForUserInactive();
  // The tab is among the objects kept away, so it has to be shown before a pointer can lead to it.
  // The lesson is skipped if BotherShow returns false or an upgrade is already bought.
  if (!tutorial()->BotherShow(UI::Menu::Menu::TabTypeName(Tab::Upgrades)) || MoneySoftIncrementLevel() > 0)
    co_return;
  engine::Ref<UI::Menu::Menu> m(menu());
  // Each pass leads from the tab to the buttons. Leaving the tab at level 0 ends the second wait
  // and starts another pass at the tab; a purchase that brings the level to 1 ends the loop.
  while (MoneySoftIncrementLevel() == 0) {
    engine::GameObject* tab = TabObject(m.get(), Tab::Upgrades);
    engine::Ref<Common::UI::PointerHint> pointer(
        MakePointer(tab ? tab->transform() : nullptr, "the Upgrades tab"));
    // Breaks instead of returning, so the player is still led back to the Elements tab.
    if (!pointer) break;
    pointer->Place(std::nullopt, std::nullopt, 100.f);
    pointer->ShowTap();
    co_await engine::WaitUntil{[m] { return !m || TabIsOn(m.get(), Tab::Upgrades); }};
    Dispose(pointer);
    if (!m) co_return;
    UI::Menu::MenuBody* body = m->GetBody(Tab::Upgrades);
    const std::string path = engine::Format(upgradeActionsPath, "ActiveIncome");
    engine::Transform* actions = body ? body->transform()->Find(path) : nullptr;
    pointer = MakePointer(actions, "the tap-income upgrade's buttons " + path);
    if (!pointer) break;
    pointer->ShowTap();
    co_await engine::WaitUntil{
        [m] { return !m || !TabIsOn(m.get(), Tab::Upgrades) || MoneySoftIncrementLevel() > 0; }};
    Dispose(pointer);
  }
  if (!m) co_return;
  engine::GameObject* elementsTab = TabObject(m.get(), Tab::Elements);
  if (TabIsOn(m.get(), Tab::Elements)) co_return;
  engine::Ref<Common::UI::PointerHint> back(
      MakePointer(elementsTab ? elementsTab->transform() : nullptr, "the Elements tab"));
  if (!back) co_return;
  back->Place(std::nullopt, std::nullopt, 100.f);
  back->ShowTap();
  co_await engine::WaitUntil{[m] { return !m || TabIsOn(m.get(), Tab::Elements); }};
  Dispose(back);
}

void Tutorial::HowToUpgrade::Fields(engine::FieldVisitor& v) { v("upgradeActionsPath", upgradeActionsPath); }

// The panel returns to its default preset only when Elements is the selected tab; on another tab
// its preset is left alone. The whole teaching set is shown either way, and the helper accepts a
// null menu.
void Tutorial::HowToUpgrade::Finally() {
  UI::Menu::Menu* m = menu();
  if (m && m->SelectedTab() && m->SelectedTab()->Type() == Tab::Elements)
    if (UI::RectResizer* resizer = m->ResizeController())
      resizer->SetPresetIndex(resizer->DefaultPresetIndex(), true);
  tutorial()->BotherShow(TeachingBotherObjects(tutorial(), m));
}

// ---------------------------------------------------------------- 4. HowToDecorate

bool Tutorial::HowToDecorate::IsStartable() { return tutorial()->IsActivatedQuestEntityId(questEntityId); }

bool Tutorial::HowToDecorate::IsFinalizable() {
  return tutorial()->IsCompletedQuestEntityId(questEntityId) || Scenario::IsFinalizable();
}

std::vector<engine::GameObject*> Tutorial::HowToDecorate::GetBotherObjects() {
  if (engine::GameObject* button = Get(pathDecorButton)) return {button};
  return {};
}

UI::Modals::DecorModal* Tutorial::HowToDecorate::OpenDecorModal() {
  for (Common::UI::IModal* dialog : Common::UI::Modal<>::Stack())
    if (auto* decor = dialog ? dynamic_cast<UI::Modals::DecorModal*>(dialog->Self()) : nullptr) return decor;
  return nullptr;
}

engine::Button* Tutorial::HowToDecorate::FreeButton(UI::Modals::DecorModal* dialog) {
  if (!dialog) return nullptr;
  // The special place leads the rows and is never free: the first row that offers one for free.
  for (UI::Modals::DecorItem* row : dialog->gameObject()->GetComponentsInChildren<UI::Modals::DecorItem>())
    if (engine::Button* free = row->OwnForFree())
      if (free->gameObject()->activeInHierarchy() && free->IsInteractable()) return free;
  return nullptr;
}

void Tutorial::HowToDecorate::Fields(engine::FieldVisitor& v) { v("pathDecorButton", pathDecorButton); }

engine::Routine Tutorial::HowToDecorate::Routine() {
  if (OwnedBuildingsCount() > 1) co_return;
  SetRealEvents(false);
  engine::Ref<Gameplay::Building> building(CurrentBuilding());
  // Waits until the building's progress has completed at least one threshold. Without a balance it
  // keeps waiting; without the building it stops, and the next statement ends the routine.
  co_await engine::WaitUntil{[building] {
    const Data::Balance* balance = Data::Balance::Instance();
    return !building || (balance && balance->GetCompleteThresholdsCount(building->CompleteProgress()) > 0);
  }};
  if (!building) co_return;
  co_await WaitForUserInactive();
  engine::Ref<UI::Modals::TutorialModal> dialog(UI::Modals::TutorialModal::Show(Name(), {}));
  // The player may open the decoration dialog while this one is still up. That ends the wait too,
  // and is why the next line may have to hide the dialog itself.
  co_await engine::WaitWhile{[dialog] { return dialog && !dialog->IsHiding() && !OpenDecorModal(); }};
  if (dialog && !dialog->IsHiding()) dialog->Hide();
  engine::GameObject* decor = Get(pathDecorButton);
  if (!decor) {
    Warn(std::string("the decorations button ") + pathDecorButton + " is missing");
    co_return;
  }
  tutorial()->BotherShow(decor);
  engine::Ref<engine::GameObject> decorRef(decor);
  // Each pass looks for a decoration first, so one taken in the last pass and one owned before the
  // lesson leave by the same exit. Otherwise it points at the button, then at a free item, and
  // comes round again.
  while (true) {
    Data::Progress* progress = Data::Progress::Instance();
    if (!building || (progress && progress->GetDecorCount(building->Name()) != 0)) {
      co_await WaitForUserInactive();
      if (UI::Modals::BonusHooks::Get().rateUs)
        UI::Modals::BonusHooks::Get().rateUs(false);
      else
        Warn("the rating dialog is missing");
      co_return;
    }
    if (!decorRef) {
      Warn("the decorations button is gone");
      co_return;
    }
    engine::Ref<Common::UI::PointerHint> pointer(
        MakePointer(decorRef->transform(), "the decorations button"));
    if (!pointer) co_return;
    pointer->Place(std::nullopt, std::nullopt, 25.f);
    pointer->ShowTap();
    // If the building goes away while no dialog is open, FreeButton gets null, the wait for
    // closing ends at once and the next pass leaves through the building test.
    co_await engine::WaitUntil{[building] { return !building || OpenDecorModal() != nullptr; }};
    Dispose(pointer);
    engine::Button* free = FreeButton(OpenDecorModal());
    if (!free) {
      // Nothing free to take: wait for the dialog to close before pointing at the button again.
      co_await engine::WaitWhile{[] { return OpenDecorModal() != nullptr; }};
      continue;
    }
    pointer = MakePointer(free->transform(), "the free decoration");
    if (pointer) {
      pointer->Place(std::nullopt, engine::Vector2{0.5f, 0.25f});
      pointer->ShowTap();
    }
    co_await engine::WaitWhile{[] { return OpenDecorModal() != nullptr; }};
    Dispose(pointer);
    // Waits 3.5 seconds before GetDecorCount is read again: a decoration ends the lesson, none
    // brings the button's pointer back.
    co_await engine::WaitForSecondsRealtime{pauseAfterDecoration};
  }
}

// Routine shows the button only after its first waits, so it is shown here too for a run that
// ended earlier, such as one with two buildings owned.
void Tutorial::HowToDecorate::Finally() {
  if (engine::GameObject* button = Get(pathDecorButton)) tutorial()->BotherShow(button);
}

// ---------------------------------------------------------------- 5-7. HowToUseBooster

bool Tutorial::HowToUseBooster::IsFinalizable() {
  // The booster scenarios share one questEntityId, so the boost type has to match as well. Owning
  // enough buildings also ends the step: with the default of 1, the second building does it.
  return tutorial()->IsCompletedQuestEntityId(questEntityId, Data::ToString(BoostType())) ||
         OwnedBuildingsCount() > finalizableBuildingCount;
}

engine::Routine Tutorial::HowToUseBooster::Routine() {
  HideBoost(BoostType());
  co_await engine::WaitUntil{[this] {
    return tutorial()->IsActivatedQuestEntityId(questEntityId, Data::ToString(BoostType())) ||
           IsFinalizable();
  }};
}

void Tutorial::HowToUseBooster::Finally() { ShowBoost(BoostType()); }

void Tutorial::HowToUseBooster::Fields(engine::FieldVisitor& v) {
  v("finalizableBuildingCount", finalizableBuildingCount);
}

namespace {
// Null when there is no controller or it has no record of the type. A non-null result also proves
// that the controller exists, which HideBoost and ShowBoost rely on when they call Instance again.
Gameplay::BoostsController::UsageInfo* UsageOf(Data::BoostType type) {
  if (!Gameplay::BoostsController::IsInstanced()) return nullptr;
  Gameplay::BoostsController* boosts = Gameplay::BoostsController::Instance();
  Gameplay::BoostsController::UsageInfo* usage = nullptr;
  return boosts && boosts->TryGet(type, usage) ? usage : nullptr;
}
// Hiding, showing and testing all go through this list, so the three stay in step when a pledge is
// added.
constexpr Common::Pledge hiddenPledges[] = {Common::Pledge::Ads, Common::Pledge::Hard};
}  // namespace

void Tutorial::HowToUseBooster::HideBoost(Data::BoostType type) {
  Gameplay::BoostsController::UsageInfo* usage = UsageOf(type);
  if (!usage) return;
  for (Common::Pledge p : hiddenPledges) usage->SetUsageTime(p, hiddenTime);
  Gameplay::BoostsController::Instance()->CheckActivatables();
}

// The hidden time doubles as a marker: only an exact match with 2147483647 is deleted. Calling
// this twice, or with nothing hidden, therefore removes no stored time.
void Tutorial::HowToUseBooster::ShowBoost(Data::BoostType type) {
  Gameplay::BoostsController::UsageInfo* usage = UsageOf(type);
  if (!usage) return;
  // Only the times HideBoost wrote: a boost taken for an advert keeps its cooldown.
  for (Common::Pledge p : hiddenPledges)
    if (usage->GetTime(p) == hiddenTime) engine::PlayerPrefs::DeleteKey(usage->GetTimeId(p));
  Gameplay::BoostsController::Instance()->CheckActivatables();
}

bool Tutorial::HowToUseBooster::IsBoostHidden(Data::BoostType type) {
  Gameplay::BoostsController::UsageInfo* usage = UsageOf(type);
  if (!usage) return false;
  for (Common::Pledge p : hiddenPledges)
    if (usage->GetTime(p) == hiddenTime) return true;
  return false;
}

// The base class clears the hidden times first, so the token is consumed when the roulette is no
// longer kept away.
void Tutorial::HowToUseRoulette::Finally() {
  HowToUseBooster::Finally();
  // The day's roulette token that waited while the roulette was kept away.
  if (Gameplay::DailyBoostToken::IsInstanced())
    if (Gameplay::DailyBoostToken* token = Gameplay::DailyBoostToken::Instance())
      token->ConsumeVacant(Data::BoostType::Roulette, false);
}

// ---------------------------------------------------------------- 8. MakingOffers

engine::Routine Tutorial::MakingOffers::Routine() {
  // Two stages share IsBuiltAbove through threshold_, which must be set before each wait. Above
  // 0.75 the boost and the tab come back; above 0.875 the scenario ends once the user is inactive.
  // At 0.8 the first stage is over and the second still waits.
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || progress->OwnedBuildings().empty()) {
    Warn("no building is owned");
    co_return;
  }
  building_ = progress->OwnedBuildings().front();
  HowToUseBooster::HideBoost(Data::BoostType::Upgrade);
  engine::GameObject* collection = TabObject(menu(), Tab::Collection);
  if (collection) tutorial()->BotherHide(collection);
  threshold_ = 0.75f;
  co_await engine::WaitUntil{[this] { return IsBuiltAbove(); }};
  if (collection) tutorial()->BotherShow(collection);
  HowToUseBooster::ShowBoost(Data::BoostType::Upgrade);
  threshold_ = 0.875f;
  co_await engine::WaitUntil{[this] { return IsBuiltAbove(); }};
  co_await WaitForUserInactive();
}

// The comparison is strict, so exactly 0.75 still waits. Missing progress counts as built, which
// ends the wait instead of holding the scenario for good.
bool Tutorial::MakingOffers::IsBuiltAbove() const {
  Data::Progress* p = Data::Progress::Instance();
  return !p || p->GetBuildingCompleteProgress(building_) > threshold_;
}

// Repeats what Routine does at the first threshold, for a run that ended before it. A second
// ShowBoost finds no marker left and leaves real cooldowns alone.
void Tutorial::MakingOffers::Finally() {
  SetRealEvents(true);
  HowToUseBooster::ShowBoost(Data::BoostType::Upgrade);
  if (engine::GameObject* collection = TabObject(menu(), Tab::Collection)) tutorial()->BotherShow(collection);
}

}  // namespace Quests
