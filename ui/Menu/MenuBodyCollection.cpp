/*
 * Fills the collection tab with one card per catalogue building and keeps each card under the
 * place that fits its state. Init makes the cards once and subscribes to progress, language and
 * catalogue changes, which lead back to UpdateUI. That method reads ownership from the progress,
 * decides how locked buildings can be had, and relies on Sort both for the order of handing out
 * and for the final sibling positions. OnEnable refreshes first and then starts the scroll,
 * because the scroll measures where the cards have put the places. The static methods check and
 * take a building without needing a tab instance.
 */
#include "ui/Menu/MenuBodyCollection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/Buildings.h"
#include "data/Progress.h"
#include "engine/io/Log.h"
#include "engine/ui/LayoutRebuilder.h"
#include "foundation/Extensions.h"
#include "foundation/Localizator.h"
#include "foundation/MessageModal.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"

namespace UI::Menu {

using Data::Buildings;
using Callback = MenuItemBuilding::callback;

int MenuBodyCollection::ChildCount(const engine::Transform* place) { return place ? place->childCount() : 0; }

void MenuBodyCollection::SetPlaceActive(engine::Transform* place, bool active) {
  if (place) place->gameObject()->SetActive(active);
}

void MenuBodyCollection::Init() {
  // A second run would create every card again and add to the listeners. UpdateUI also returns
  // early until this flag is set, so a refresh from OnEnable before Init does nothing.
  if (initialized_) return;
  initialized_ = true;
  // Children already in the places, before any card is created, are counted here. The item counts
  // and Sort subtract or skip them, so these lines must stay ahead of the Instantiate loop.
  ownedPlaceChildsCountInitial_ = ChildCount(itemsPlace());
  vacantPlaceChildsCountInitial_ = ChildCount(vacantPlace_.get());
  unavailablePlaceChildsCountInitial_ = ChildCount(unavailablePlace_.get());
  const Buildings* catalogue = Buildings::Instance();
  if (!itemTemplate_ || !itemsPlace()) engine::Log::Error("MenuBodyCollection: no card template or place");
  if (catalogue && itemTemplate_ && itemsPlace())
    for (const Buildings::BuildingInfo* info : catalogue->All()) {
      MenuItemBuilding* item = engine::Instantiate(itemTemplate_.get(), itemsPlace());
      if (!item) continue;
      item->Init(this, info);
      buildingItems_.emplace_back(item);
    }
  Data::Progress* progress = Data::Progress::Instance();
  // The handler ignores both of its arguments and reads the total from the progress, so the empty
  // name and the zero carry no meaning.
  if (progress && buildingsLevelsCount_)
    Common::ExtensionsEvent::AddListener(
        progress->OnDecorCountChanged, this,
        [this](const std::string& name, int level) { UpdateBuildingsLevelsCount(name, level); },
        std::string(), 0);
  if (progress) {
    progress->OnOwnedBuildingsChanged.AddListener(this,
                                                  [this](const std::vector<std::string>&) { UpdateUI(); });
    progress->OnVacantBuildingsChanged.AddListener(this,
                                                   [this](const std::vector<std::string>&) { UpdateUI(); });
    progress->OnDecorCountChanged.AddListener(this, [this](const std::string&, int) { UpdateUI(); });
  }
  Common::Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateUI(); });
  // A calendar event moves its building in the order and changes its rule while it runs.
  if (Buildings* buildings = Buildings::Instance())
    buildings->OnInfoChanged.AddListener(this, [this](const Buildings::BuildingInfo&) { UpdateUI(); });
  UpdateUI();
}

// Shows the total number of decorations, not the level of the named building; without progress it
// shows 0.
void MenuBodyCollection::UpdateBuildingsLevelsCount(const std::string&, int) {
  const Data::Progress* progress = Data::Progress::Instance();
  if (buildingsLevelsCount_)
    buildingsLevelsCount_->SetText(
        Common::Extensions::ToPrice(progress ? progress->GetDecorCount() : 0, Common::Pledge::Star));
}

bool MenuBodyCollection::IsCurrentBuildingComplete() {
  if (!Gameplay::GameplayController::IsInstanced()) return false;
  Gameplay::Building* current = Gameplay::GameplayController::Instance()->CurrentBuilding();
  return current && current->IsComplete();
}

// Returns false so that a check can log, show the message and fail in one return statement.
bool MenuBodyCollection::Refuse(const std::string& name, const char* why) {
  engine::Log::Warning(engine::Format("MenuBodyCollection: '{0}' {1}; nothing is taken", name, why));
  Modals::MessageModal::Show(messageNoBuildingToTake, "");
  return false;
}

bool MenuBodyCollection::CanUnlock(const std::string& name) {
  const Buildings* catalogue = Buildings::Instance();
  const Data::Progress* progress = Data::Progress::Instance();
  // The checks run from the general to the particular: loaded data first, then a known name, then
  // ownership, so the log names the first reason that applies.
  if (!catalogue || !progress) return Refuse(name, "cannot be given before the game has loaded");
  if (name.empty() || !catalogue->Find(name)) return Refuse(name, "is not a building of the catalogue");
  if (progress->IsBuildingOwned(name)) return Refuse(name, "is owned already");
  return true;
}

bool MenuBodyCollection::TakeBuilding(const std::string& name) {
  if (!CanUnlock(name)) return false;
  // Progress needs no null check here, since CanUnlock has just refused if it was missing.
  Data::Progress::Instance()->OwnBuilding(name);
  return true;
}

MenuItemBuilding* MenuBodyCollection::Item(const std::string& buildingName) const {
  for (const auto& item : buildingItems_)
    if (item && item->BuildingName() == buildingName) return item.get();
  return nullptr;
}

int MenuBodyCollection::OwnedPlaceItemsCount() const {
  return ChildCount(itemsPlace()) - ownedPlaceChildsCountInitial_;
}
int MenuBodyCollection::VacantPlaceItemsCount() const {
  return ChildCount(vacantPlace_.get()) - vacantPlaceChildsCountInitial_;
}
int MenuBodyCollection::UnavailablePlaceItemsCount() const {
  return ChildCount(unavailablePlace_.get()) - unavailablePlaceChildsCountInitial_;
}

// Works in two passes. The first sets ownership and vacancy from the progress and places the cards
// on that basis; the second goes through the rest in sorted order and sets their action from the
// access rule. A card the second pass makes vacant changes place, hence the second Sort.
void MenuBodyCollection::UpdateUI() {
  if (!initialized_) return;
  const Data::Progress* progress = Data::Progress::Instance();
  const Buildings* catalogue = Buildings::Instance();
  if (!progress || !catalogue) return;
  // Cards destroyed elsewhere leave empty references; the first loop below dereferences each one
  // without a check.
  std::erase_if(buildingItems_, [](const engine::Ref<MenuItemBuilding>& r) { return !r; });

  if (title_) {
    // Works on a copy, so the configured arguments stay as they are. Argument 0 becomes the owned
    // and total counts, for example "3/12", and an empty list is first grown to hold it.
    std::vector<std::string> arguments = titleArguments_;
    if (arguments.empty()) arguments.resize(1);
    arguments[0] = engine::Format("{0}/{1}", progress->OwnedBuildings().size(), catalogue->Count());
    title_->SetArguments(arguments);
    title_->UpdateText();
  }
  const bool done = IsCurrentBuildingComplete();
  // A vacant or free building can be taken only once the current one is complete; until then its
  // card stays in the "to build now" place with no action.
  const Callback own = done ? Callback::OwnBuilding : Callback::None;

  for (const auto& ref : buildingItems_) {
    MenuItemBuilding* item = ref.get();
    const std::string name = item->BuildingName();
    item->SetIsOwned(progress->IsBuildingOwned(name));
    item->SetIsVacant(progress->IsBuildingVacant(name));
    if (item->IsOwned()) {
      // Being owned is not enough for the owned place: an unfinished building goes among those to
      // build now, with its progress shown and an action to continue it.
      if (progress->IsBuildingComplete(name)) {
        item->transform()->SetParent(itemsPlace(), false);
        item->SetAction(Callback::None);
        item->UpdateProgress(false, 1);
      } else {
        item->transform()->SetParent(vacantPlace_.get(), false);
        item->SetAction(Callback::ContinueBuilding);
        item->UpdateProgress(true, progress->GetBuildingCompleteProgress(name));
      }
      continue;
    }
    item->UpdateProgress(false, 0);
    if (item->IsVacant()) {
      item->transform()->SetParent(vacantPlace_.get(), false);
      item->SetAction(own);
    } else {
      item->transform()->SetParent(unavailablePlace_.get(), false);
    }
  }
  // The loop below hands out free and ad unlocks in list order, so the cards must be in their
  // final order before it starts.
  Sort();

  const int freeCount = catalogue->SequentialAccessFreeCount();
  const int adsCount = catalogue->SequentialAccessAdsCount();
  int free = 0, ads = 0, hardOrder = 0;
  // Iterates over a copy, so changes to buildingItems_ during the pass cannot upset the loop.
  const std::vector<engine::Ref<MenuItemBuilding>> sorted = buildingItems_;
  for (size_t k = 0; k < sorted.size(); ++k) {
    MenuItemBuilding* item = sorted[k].get();
    if (!item || item->IsAvailable() || !item->Info()) continue;
    const Buildings::BuildingInfo& info = *item->Info();
    switch (info.Access()) {
      case Buildings::Access::RealEvent:
        item->SetAction(Callback::None);
        item->SetAccess(Buildings::Access::RealEvent, -1);
        break;
      case Buildings::Access::Stars:
        // For this view only: the progress learns of it when the player takes it.
        item->SetIsVacant(progress->GetDecorCount() >= info.AccessThreshold());
        item->SetAction(item->IsVacant() ? own : Callback::None);
        item->SetAccess(Buildings::Access::Stars, info.AccessThreshold());
        break;
      case Buildings::Access::Sequential:
        // The first cards in order are free, the next open for ads and the rest cost hard
        // currency. With freeCount 1, adsCount 1 and four such cards, they become free, ads, hard
        // 0 and hard 1.
        if (free < freeCount) {
          item->SetIsVacant(true);
          item->SetAction(own);
          ++free;
        } else if (ads < adsCount) {
          item->SetAction(Callback::UnlockForAds);
          ++ads;
        } else {
          item->UpdateHard(hardOrder);
          item->SetAction(Callback::UnlockForHard);
          ++hardOrder;
        }
        // The number comes from the position among all sorted cards, owned ones included: k = 5
        // with freeCount 2 gives 4.
        item->SetAccess(Buildings::Access::Sequential, static_cast<int>(k) - freeCount + 1);
        break;
    }
    if (item->IsVacant()) item->transform()->SetParent(vacantPlace_.get(), false);
  }
  Sort();

  // Done last, since the counts depend on the parents set above. A place holding nothing but its
  // initial children is hidden.
  SetPlaceActive(itemsPlace(), OwnedPlaceItemsCount() > 0);
  SetPlaceActive(vacantPlace_.get(), VacantPlaceItemsCount() > 0);
  const bool unavailable = UnavailablePlaceItemsCount() > 0;
  SetPlaceActive(unavailablePlace_.get(), unavailable);
  if (finishHint_) finishHint_->gameObject()->SetActive(unavailable);
}

void MenuBodyCollection::Sort() {
  std::erase_if(buildingItems_, [](const engine::Ref<MenuItemBuilding>& r) { return !r; });
  // The sort is stable, so cards that compare equal keep their relative order and do not swap at
  // each refresh.
  std::stable_sort(buildingItems_.begin(), buildingItems_.end(),
                   [](const engine::Ref<MenuItemBuilding>& a, const engine::Ref<MenuItemBuilding>& b) {
                     return MenuItemBuilding::Compare(a.get(), b.get()) < 0;
                   });
  const int owned = OwnedPlaceItemsCount();
  const int vacant = VacantPlaceItemsCount();
  for (size_t i = 0; i < buildingItems_.size(); ++i) {
    engine::Transform* t = buildingItems_[i]->transform();
    engine::Transform* parent = t->parent();
    if (!parent) continue;
    // The list runs owned, vacant, unavailable, so a card's index within its place is its list
    // index less the cards of the earlier places, plus that place's initial children. With 3 owned
    // cards and 1 initial child in the vacant place, list index 4 becomes 4 + 1 - 3 = 2.
    int index = static_cast<int>(i);
    if (parent == itemsPlace())
      index += ownedPlaceChildsCountInitial_;
    else if (parent == vacantPlace_.get())
      index += vacantPlaceChildsCountInitial_ - owned;
    else
      index += unavailablePlaceChildsCountInitial_ - owned - vacant;
    // The clamp keeps the index within the parent's children should the list order and the places
    // disagree.
    t->SetSiblingIndex(std::clamp(index, 0, parent->childCount() - 1));
  }
}

void MenuBodyCollection::OnEnable() {
  MenuBody::OnEnable();
  UpdateUI();
  ScrollToVacant();
}

void MenuBodyCollection::ScrollToVacant() {
  // A scroll still running is stopped first, so two routines never set the velocity against each
  // other.
  if (scrollRoutine_) StopCoroutine(scrollRoutine_);
  scrollRoutine_ = {};
  if (!scrollRect_ || !enabled() || !gameObject()->activeInHierarchy()) return;
  scrollRoutine_ = StartCoroutine(Scroll());
}

engine::Routine MenuBodyCollection::Scroll() {
  // The cards were just moved between the places: measure the places where the layout puts them now, not
  // where they stood when the tab was last shown.
  if (scrollRect_ && scrollRect_->content())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(scrollRect_->content());
  // Starting from the largest float lets the first measurement pass the comparison with the
  // previous speed.
  float previous = std::numeric_limits<float>::max();
  while (scrollRect_ && vacantPlace_) {
    engine::RectTransform* viewport = scrollRect_->viewport();
    if (!viewport) break;
    engine::Vector3 corners[4];
    vacantPlace_->GetWorldCorners(corners);
    // The place's rectangle in the viewport's own coordinates.
    const engine::Vector3 a = viewport->InverseTransformPoint(corners[0]);
    const engine::Vector3 b = viewport->InverseTransformPoint(corners[2]);
    const engine::Vector2 placeCentre((a.x + b.x) / 2, (a.y + b.y) / 2);
    const engine::Vector2 viewCentre = viewport->rect().center();
    // A fling whose exponential slow-down ends with the place centred in the view.
    const float k = std::log(std::max(scrollRect_->decelerationRate(), 1e-6f));
    const engine::Vector2 velocity((placeCentre.x - viewCentre.x) * k, (placeCentre.y - viewCentre.y) * k);
    const float speed = velocity.x * velocity.x + velocity.y * velocity.y;
    // The speed is squared, so 1000 stands for about 32 units per second. The routine ends below
    // that, or when the place is farther off than a frame earlier.
    if (speed > previous || speed <= 1000) break;
    scrollRect_->SetVelocity(velocity);
    previous = speed;
    co_await engine::NextFrame{};
  }
  // Clearing the handle makes IsScrolling false again.
  scrollRoutine_ = {};
}

void MenuBodyCollection::Fields(engine::FieldVisitor& v) {
  MenuBody::Fields(v);
  v("vacantPlace", vacantPlace_)("unavailablePlace", unavailablePlace_)("scrollRect", scrollRect_);
  v("finishHint", finishHint_)("itemTemplate", itemTemplate_)("title", title_);
  v("buildingsLevelsCount", buildingsLevelsCount_)("titleArguments", titleArguments_);
}

}  // namespace UI::Menu
