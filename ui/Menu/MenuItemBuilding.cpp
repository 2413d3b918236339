/*
 * Shows one building as a card and carries out what its buttons offer. Init ties the card to its
 * building and its buttons; the setters then receive ownership, vacancy, access rule, action and
 * price from outside and redraw only their own part. The unlock paths, by advert or hard money,
 * meet in ApplyUnlock, which records the building as vacant and may start it at once, while
 * OwnBuilding starts a building directly. The rules for unlocking and taking are asked of
 * MenuBodyCollection at each step, not read from the card's flags.
 */
#include "ui/Menu/MenuItemBuilding.h"

#include <cmath>

#include "data/Balance.h"
#include "data/BoostType.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Extensions.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/IGameAnalytics.h"
#include "foundation/MessageModal.h"
#include "gameplay/Building.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuBodyCollection.h"
#include "ui/Modals/BonusModal.h"
#include "ui/Modals/DecorModal.h"

namespace UI::Menu {

using Data::Buildings;

namespace {
// The rule's name as the cause keys "Building_Access_{0}" spell it.
const char* AccessName(Buildings::Access access) {
  // There is no default case; a value outside the enum falls through to the final return and reads
  // as Sequential.
  switch (access) {
    case Buildings::Access::Sequential:
      return "Sequential";
    case Buildings::Access::Stars:
      return "Stars";
    case Buildings::Access::RealEvent:
      return "RealEvent";
  }
  return "Sequential";
}
}  // namespace

// One set of hooks shared by all cards and created on first use. An empty hook is allowed: callers
// test it and fall back.
MenuItemBuilding::Hooks& MenuItemBuilding::hooks() {
  static Hooks h;
  return h;
}

void MenuItemBuilding::SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Checks visibility through the whole hierarchy, so a button under a hidden parent does not count.
bool MenuItemBuilding::Clickable(const engine::Button* button) {
  return button && button->gameObject()->activeInHierarchy() && button->enabled() && button->IsInteractable();
}

void MenuItemBuilding::Init(MenuBody* body, const Buildings::BuildingInfo* info) {
  body_ = body;
  info_ = info;
  // Returns before any listener is added, so a card without a building does not react to clicks.
  if (!info) {
    engine::Log::Error("MenuItemBuilding: a card without a building");
    return;
  }
  gameObject()->SetName(info->Name());
  if (icon_) icon_->SetSprite(info->Icon());
  if (title_) title_->SetID(info->Name());
  if (uiAccessStars_) uiAccessStars_->SetActive(false);
  // Each button is optional in the template; the helper skips missing ones and binds the rest to a
  // member function of this card.
  auto listen = [this](engine::Button* button, void (MenuItemBuilding::*action)()) {
    if (!button) return;
    button->onClick().AddListener([this, action] { (this->*action)(); }, this);
  };
  listen(mainButton_.get(), &MenuItemBuilding::DoMainAction);
  listen(continueBuilding_.get(), &MenuItemBuilding::ContinueBuilding);
  listen(ownToBuild_.get(), &MenuItemBuilding::OwnBuilding);
  listen(unlockForAds_.get(), &MenuItemBuilding::UnlockForAds);
  listen(unlockForHard_.get(), &MenuItemBuilding::UnlockForHard);
  if (stepsCount_) stepsCount_->SetText(Common::Extensions::ToStringGrouped(info->StepsCount()));
  // The event names the building whose decor changed, and SetLevel drops the names of other
  // buildings. The current count is passed along with the handler.
  if (Data::Progress* progress = Data::Progress::Instance())
    Common::ExtensionsEvent::AddListener(
        progress->OnDecorCountChanged, this,
        [this](const std::string& name, int level) { SetLevel(name, level); }, info->Name(),
        progress->GetDecorCount(info->Name()));
}

void MenuItemBuilding::SetLevel(const std::string& buildingName, int level) {
  if (!info_ || buildingName != info_->Name() || !decorCount_) return;
  // The total is set smaller than the count, relative to the label's font size: at size 40 the tag
  // gets 25, from 24.72 rounded.
  const int small = static_cast<int>(std::lround(decorCount_->fontSize() * 0.618034));
  decorCount_->SetText(engine::Format("{0}<size={1}>/{2}</size>", level, small, info_->DecorationsCount()));
}

void MenuItemBuilding::SetIsVacant(bool vacant) {
  isVacant_ = vacant;
  UpdateAvailability();
}

void MenuItemBuilding::SetIsOwned(bool owned) {
  isOwned_ = owned;
  UpdateAvailability();
}

// Combines both flags, so the order of SetIsOwned and SetIsVacant does not matter. A vacant
// building that is not owned keeps the unowned icon look but loses the unavailable overlay; an
// owned one gets the plain icon and its decor place.
void MenuItemBuilding::UpdateAvailability() {
  if (icon_) {
    icon_->SetMaterial(isOwned_ ? nullptr : unownedIconMaterial_.get());
    icon_->SetColor(isOwned_ ? engine::Color::White() : unownedIconColor_);
  }
  if (unavailableUI_) unavailableUI_->gameObject()->SetActive(!isOwned_ && !isVacant_);
  if (decorPlace_) decorPlace_->gameObject()->SetActive(isOwned_);
}

// Shows at most one of the four buttons; a state that matches none of them hides all four.
void MenuItemBuilding::SetAction(callback state) {
  actionState_ = state;
  SetShown(continueBuilding_.get(), state == callback::ContinueBuilding);
  SetShown(ownToBuild_.get(), state == callback::OwnBuilding);
  SetShown(unlockForAds_.get(), state == callback::UnlockForAds);
  SetShown(unlockForHard_.get(), state == callback::UnlockForHard);
}

void MenuItemBuilding::UpdateProgress(bool show, float progress) {
  if (!completeProgress_) return;
  completeProgress_->gameObject()->SetActive(show);
  completeProgress_->SetValueWithoutNotify(progress);
}

void MenuItemBuilding::UpdateHard(int priceOrder) {
  const Data::Balance* balance = Data::Balance::Instance();
  // priceOrder is the position in the balance's price list. The result is stored because
  // UnlockForHard charges this amount, so the label and the charge agree. A missing balance or a
  // price that is not finite gives 0.
  const double price = balance ? balance->MoneyHardNextBuilding().At(priceOrder) : 0;
  // Half up, as the price list reads: 12.5 gems cost 13.
  unlockForHardPriceAmount_ = std::isfinite(price) ? static_cast<int>(price + 0.5) : 0;
  if (unlockForHardPrice_) unlockForHardPrice_->SetText(std::to_string(unlockForHardPriceAmount_));
}

// The threshold is written to the labels under every rule, but the star marks and the postfix are
// visible only for Stars.
void MenuItemBuilding::SetAccess(Buildings::Access access, int threshold) {
  const bool stars = access == Buildings::Access::Stars;
  if (uiAccessStars_) uiAccessStars_->SetActive(stars);
  if (unavailableCausePostfix_) {
    unavailableCausePostfix_->gameObject()->SetActive(stars);
    unavailableCausePostfix_->SetText(std::to_string(threshold));
  }
  SetShown(unavailableCauseIcon_.get(), stars);
  if (unavailableCausePrefix_) {
    unavailableCausePrefix_->SetArgument(0, std::to_string(threshold), true);
    unavailableCausePrefix_->SetID(std::string("Building_Access_") + AccessName(access));
  }
  if (iconAccessEvent_) {
    engine::NamedAsset* sprite = nullptr;
    // Only an event building asks for the event's icon; with no hook or no icon the image is
    // hidden rather than left blank.
    if (access == Buildings::Access::RealEvent && hooks().activeEventIcon) sprite = hooks().activeEventIcon();
    iconAccessEvent_->SetSprite(sprite);
    iconAccessEvent_->gameObject()->SetActive(sprite != nullptr);
  }
}

// Gives a zero size when the transform is not a RectTransform.
engine::Vector2 MenuItemBuilding::Size() const {
  const auto* rt = dynamic_cast<const engine::RectTransform*>(transform());
  return rt ? rt->rect().size() : engine::Vector2();
}

// --- Actions

void MenuItemBuilding::DoMainAction() {
  if (!info_) return;
  // An owned card opens its decor, through the hook if one is set. This comes first, so the
  // purchase buttons below matter only for buildings not yet owned.
  if (isOwned_) {
    if (hooks().decor)
      hooks().decor(*info_);
    else
      Modals::DecorModal::Show(info_);
    return;
  }
  // A click anywhere on the card acts as a click on the offered button. Going through onClick runs
  // every listener of that button, not just this card's.
  for (engine::Button* b : {ownToBuild_.get(), unlockForAds_.get(), unlockForHard_.get()})
    if (Clickable(b)) {
      b->onClick().Invoke();
      return;
    }
  // With nothing to press, the card explains why: a vacant building gets the hint, and one behind
  // stars gets the star message. Other cards stay silent.
  if (isVacant_)
    Modals::MessageModal::Show("Building_Vacant_Hint", "");
  else if (uiAccessStars_ && uiAccessStars_->activeInHierarchy())
    Modals::MessageModal::Show("Message_StarNotEnough_Title", "");
}

void MenuItemBuilding::SelectElementsTab() {
  if (Menu* menu = body_ ? body_->menu() : nullptr) menu->SelectTab(Menu::TabType::Elements);
}

void MenuItemBuilding::ContinueBuilding() { SelectElementsTab(); }

void MenuItemBuilding::OwnBuilding() {
  // The tab changes only if the building was really taken.
  if (!MenuBodyCollection::TakeBuilding(BuildingName())) return;
  SelectElementsTab();
}

void MenuItemBuilding::UnlockForAds() {
  // Spares the player an advert for a building that cannot be unlocked. ApplyUnlock asks again,
  // since things may have changed while the advert played.
  if (!MenuBodyCollection::CanUnlock(BuildingName())) return;
  engine::Ref<MenuItemBuilding> self(this);
  Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
      "Collection",
      [self] {
        if (self) self->ApplyUnlock();
      },
      nullptr);
}

void MenuItemBuilding::UnlockForHard() {
  const std::string name = BuildingName();
  // Checked before paying, so gems never go for a building that is no longer there to unlock.
  if (!MenuBodyCollection::CanUnlock(name)) return;
  Data::Progress* progress = Data::Progress::Instance();
  // Name and price are copied before the unlock, so the spend is logged as it was paid even if
  // unlocking redraws the card.
  const int price = unlockForHardPriceAmount_;
  if (!progress || !progress->TryPayMoney(Common::Currency::Hard, price)) {
    if (Modals::BonusHooks::Get().shop)
      Modals::BonusHooks::Get().shop(Data::BoostType::MoneyHard);
    else
      Modals::BonusHooks::NotBuilt("ShopModal");
    return;
  }
  ApplyUnlock();
  Common::GameAnalyticsLocator::Get()->LogHardSpend("Collection", name, price);
}

void MenuItemBuilding::ApplyUnlock() {
  const std::string name = BuildingName();
  Data::Progress* progress = Data::Progress::Instance();
  if (!progress || !MenuBodyCollection::CanUnlock(name)) return;
  // The building must be vacant before TakeBuilding is tried. That happens only when the current
  // building is complete; otherwise the new one waits as vacant and the tab stays.
  progress->AddVacantBuilding(name);
  if (MenuBodyCollection::IsCurrentBuildingComplete() && MenuBodyCollection::TakeBuilding(name))
    SelectElementsTab();
}

// Available cards come first, and among them owned before vacant. Owned ones follow the order in
// which the progress lists them, so index 0 stands before index 2.
int MenuItemBuilding::Compare(MenuItemBuilding* left, MenuItemBuilding* right) {
  if (left->IsAvailable() != right->IsAvailable()) return left->IsAvailable() ? -1 : 1;
  if (left->IsAvailable() && left->IsOwned() != right->IsOwned()) return left->IsOwned() ? -1 : 1;
  if (left->IsOwned() && right->IsOwned()) {
    const Data::Progress* progress = Data::Progress::Instance();
    const int a = progress ? progress->GetBuildingOwnedIndex(left->BuildingName()) : 0;
    const int b = progress ? progress->GetBuildingOwnedIndex(right->BuildingName()) : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  // Reached by cards that are not both owned, and by owned ones with equal indices; the building's
  // own index decides, with 0 for a card without a building.
  const int a = left->info_ ? left->info_->Index() : 0;
  const int b = right->info_ ? right->info_->Index() : 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

void MenuItemBuilding::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("title", title_)("icon", icon_)("stepsCount", stepsCount_)("mainButton", mainButton_);
  v("continueBuilding", continueBuilding_)("ownToBuild", ownToBuild_)("unlockForAds", unlockForAds_);
  v("unlockForHard", unlockForHard_)("unlockForHardPrice", unlockForHardPrice_);
  v("completeProgress", completeProgress_)("unavailableUI", unavailableUI_);
  v("unavailableCausePrefix", unavailableCausePrefix_)("unavailableCauseIcon", unavailableCauseIcon_);
  v("unavailableCausePostfix", unavailableCausePostfix_)("unownedIconMaterial", unownedIconMaterial_);
  v("unownedIconColor", unownedIconColor_)("decorPlace", decorPlace_)("decorCount", decorCount_);
  v("uiAccessStars", uiAccessStars_)("iconAccessEvent", iconAccessEvent_);
}

}  // namespace UI::Menu
