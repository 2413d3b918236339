/*
 * Decides which buildings to offer next and keeps the pop-up placed over the tower. Follow
 * connects it to the gameplay controller, the player's progress, the language and the menu.
 * Changes in owned or vacant buildings rerun UpdateBuildings, which refills the item buttons and
 * sets activeButtonsCount_; changes of the top building or its completion go to
 * CheckBuildingComplete. Both meet in SetIsAvailable, which picks the group of objects to show
 * from completion and that count. Position and opacity are worked out separately, in LateUpdate.
 */
#include "ui/CollectionPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/Progress.h"
#include "data/Style.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "foundation/Extensions.h"
#include "foundation/IAdsWrapper.h"
#include "foundation/Localizator.h"
#include "foundation/SmallExtensions.h"
#include "gameplay/GameplayCamera.h"
#include "ui/Menu/MenuBodyCollection.h"
#include "ui/Menu/MenuTab.h"
#include "ui/UIController.h"

namespace UI {

using Data::Buildings;

namespace {
// Clamping keeps each channel within two hex digits, so six digits and the terminator fit the
// buffer. For example, (1, 0.5, 0) gives FF8000, as 127.5 rounds to 128.
std::string RgbHex(engine::Color c) {
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return out;
}
}  // namespace

// --- CollectionPopupItem

void CollectionPopupItem::Awake() {
  if (ownForFree_) ownForFree_->onClick().AddListener([this] { OwnForFree(); }, this);
  if (ownForAds_) ownForAds_->onClick().AddListener([this] { OwnForAds(); }, this);
}

// Called again whenever a button is reused, so it sets both buttons and the star mark each time. A
// name the catalogue does not know leaves info_ null, with no icon and zero steps. info_ points
// into the catalogue and is not owned here.
void CollectionPopupItem::Init(const std::string& buildingName, bool isFree, bool isStar) {
  const Buildings* catalogue = Buildings::Instance();
  info_ = catalogue ? catalogue->Find(buildingName) : nullptr;
  if (ownForFree_) ownForFree_->gameObject()->SetActive(isFree);
  if (ownForAds_) ownForAds_->gameObject()->SetActive(!isFree);
  if (uiAccessStars_) uiAccessStars_->SetActive(isStar);
  if (title_) title_->SetID(buildingName);
  if (icon_) icon_->SetSprite(info_ ? info_->Icon() : nullptr);
  if (stepsCount_) stepsCount_->SetText(Common::Extensions::ToStringGrouped(info_ ? info_->StepsCount() : 0));
}

void CollectionPopupItem::OwnForFree() {
  Menu::MenuBodyCollection::TakeBuilding(info_ ? info_->Name() : std::string());
}

void CollectionPopupItem::OwnForAds() {
  // The name is copied because this button may be filled with another building while the advert
  // plays. The callback captures the copy and not the item, so the reward goes to the building
  // that was chosen.
  const std::string name = info_ ? info_->Name() : std::string();
  // Checked before the advert, so the player is not made to watch one for a building that cannot
  // be unlocked.
  if (!Menu::MenuBodyCollection::CanUnlock(name)) return;
  Common::AdsWrapperLocator::Get()->ShowRewardedVideo(
      "CollectionPopup", [name] { Menu::MenuBodyCollection::TakeBuilding(name); }, nullptr);
}

void CollectionPopupItem::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("icon", icon_)("title", title_)("stepsCount", stepsCount_)("ownForFree", ownForFree_)(
      "ownForAds", ownForAds_)("uiAccessStars", uiAccessStars_);
}

// --- CollectionPopup

void CollectionPopup::Awake() {
  rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
  canvas_ = gameObject()->GetComponentInParent<engine::Canvas>();
}

void CollectionPopup::Start() {
  // Puts the three groups of objects into a definite state before the controller is ready.
  SetIsAvailable(false);
  Common::InitFramework::AfterInit<Gameplay::GameplayController>(
      this, [this] { Follow(Gameplay::GameplayController::Instance()); }, true);
}

void CollectionPopup::Follow(Gameplay::GameplayController* gameplay) {
  // following_ also holds back LateUpdate, so the pop-up is not moved before this has run.
  if (following_ || !gameplay) return;
  following_ = true;
  // The hint's argument holds an already translated name, so it has to be built again in the new
  // language.
  Common::Localizator::OnLanguageChanged().AddListener(
      this, [this] { OnCurrentBuildingChanged(topBuilding_.get()); });
  Common::ExtensionsEvent::AddListener(
      gameplay->OnCurrentBuildingChanged, this,
      [this](Gameplay::Building* b) { OnCurrentBuildingChanged(b); }, gameplay->CurrentBuilding());
  if (Data::Progress* progress = Data::Progress::Instance()) {
    progress->OnOwnedBuildingsChanged.AddListener(this,
                                                  [this, progress](const std::vector<std::string>& owned) {
                                                    UpdateBuildings(owned, progress->VacantBuildings());
                                                  });
    progress->OnVacantBuildingsChanged.AddListener(this,
                                                   [this, progress](const std::vector<std::string>& vacant) {
                                                     UpdateBuildings(progress->OwnedBuildings(), vacant);
                                                   });
    UpdateBuildings(progress->OwnedBuildings(), progress->VacantBuildings());
  }
  Gameplay::Building::OnComplete().AddListener(this, [this](Gameplay::Building* b) { OnBuildingDone(b); });
  UIController* shell = UIController::IsInstanced() ? UIController::Instance() : nullptr;
  if (Menu::Menu* menu = shell ? shell->menu() : nullptr) {
    menu->OnTabSelected.AddListener(this, [this](Menu::Menu::TabType t) { OnMenuTabSelected(t); });
    // A tab may have been selected before the listener was added.
    if (menu->SelectedTab()) OnMenuTabSelected(menu->SelectedTab()->Type());
  }
}

// The three groups exclude each other: unavailable while the building is unfinished, available
// when it is complete and there are offers, finished when it is complete and there are none.
void CollectionPopup::SetIsAvailable(bool available) {
  isAvailable_ = available;
  for (auto& o : unavailableUI_)
    if (o) o->SetActive(!available);
  for (auto& o : availableUI_)
    if (o) o->SetActive(available && activeButtonsCount_ > 0);
  for (auto& o : finishedUI_)
    if (o) o->SetActive(available && activeButtonsCount_ <= 0);
}

// The shown groups depend on the number of offers as well as on completion. force refreshes them
// when that number may have changed but completion has not.
void CollectionPopup::CheckBuildingComplete(bool force) {
  const bool complete = topBuilding_ && topBuilding_->IsComplete();
  if (complete != isAvailable_ || force) SetIsAvailable(complete);
}

// The building that finished need not be the top one, so the top building is checked again and the
// argument ignored.
void CollectionPopup::OnBuildingDone(Gameplay::Building*) { CheckBuildingComplete(false); }

void CollectionPopup::OnCurrentBuildingChanged(Gameplay::Building* building) {
  topBuilding_ = building;
  if (completeHint_) {
    if (completeHint_->Arguments().empty()) completeHint_->SetArguments({""});
    const Data::Style* style = Data::Style::Instance();
    const std::string name =
        building ? Common::Extensions::FirstCapitalized(Common::Localizator::s(building->Name())) : "";
    completeHint_->SetArgument(0,
                               "<b><color=#" +
                                   RgbHex(style ? style->ColorEmphasis() : engine::Color::White()) + ">" +
                                   name + "</color></b>",
                               true);
    completeHint_->UpdateText();
  }
  CheckBuildingComplete(false);
}

void CollectionPopup::OnMenuTabSelected(Menu::Menu::TabType type) {
  isFullCollectionVisible_ = type == Menu::Menu::TabType::Collection;
}

// Offers go in catalogue order: free slots first, then advert slots. With one of each, ordinary
// buildings A and B are offered free and for an advert. If an affordable star building S precedes
// them, S takes the free slot, A is passed over and B keeps the advert. If S is not affordable, A
// is free again and B still has the advert. A star building thus competes for free slots without
// shifting the advert offers.
void CollectionPopup::UpdateBuildings(const std::vector<std::string>& owned,
                                      const std::vector<std::string>& vacant) {
  const Buildings* catalogue = Buildings::Instance();
  const Data::Progress* progress = Data::Progress::Instance();
  std::vector<const Buildings::BuildingInfo*> candidates;
  if (catalogue)
    for (const Buildings::BuildingInfo* info : catalogue->All())
      if (info->Access() != Buildings::Access::RealEvent &&
          std::find(owned.begin(), owned.end(), info->Name()) == owned.end())
        candidates.push_back(info);
  activeButtonsCount_ = 0;
  const int freeCount = catalogue ? catalogue->SequentialAccessFreeCount() : 0;
  const int limit =
      std::min(buttonsCount_, freeCount + (catalogue ? catalogue->SequentialAccessAdsCount() : 0));
  const int decor = progress ? progress->GetDecorCount() : 0;
  int stars = 0;
  for (size_t i = 0; i < candidates.size() && activeButtonsCount_ < limit; ++i) {
    const Buildings::BuildingInfo& info = *candidates[i];
    // The number of ordinary candidates before this one; star buildings seen earlier are
    // subtracted so that they do not push ordinary ones into the advert range.
    const int seq = static_cast<int>(i) - stars;
    const bool free = activeButtonsCount_ < freeCount;
    const bool late = seq >= freeCount;
    const bool isStar = info.Access() == Buildings::Access::Stars;
    bool offered;
    if (isStar) {
      ++stars;
      offered = decor >= info.AccessThreshold() && free && !late;
    } else {
      // An ordinary building must match the kind of slot being filled: an early one needs a free
      // slot still open, a late one needs them all taken.
      offered = free != late;
    }
    if (!offered) continue;
    CollectionPopupItem* item = Common::ExtensionsComponent::GetChildOrClone<CollectionPopupItem>(
        buildingButtonsPlace_.get(), activeButtonsCount_, buildingButtons_);
    if (!item) {
      engine::Log::Error("CollectionPopup: no building button to fill under its place");
      break;
    }
    item->gameObject()->SetActive(true);
    const bool isVacant = std::find(vacant.begin(), vacant.end(), info.Name()) != vacant.end();
    // A vacant building gets the free button even when it fills an advert slot.
    item->Init(info.Name(), free || isVacant, isStar);
    ++activeButtonsCount_;
  }
  // Buttons left over from a longer offer would take buildings no longer offered: they go.
  for (size_t i = static_cast<size_t>(activeButtonsCount_); i < buildingButtons_.size(); ++i)
    if (buildingButtons_[i]) buildingButtons_[i]->gameObject()->SetActive(false);
  // Forced, because the new count can switch between the available and finished groups while the
  // building stays complete.
  CheckBuildingComplete(true);
}

std::vector<CollectionPopupItem*> CollectionPopup::ActiveButtons() const {
  std::vector<CollectionPopupItem*> out;
  for (int i = 0; i < activeButtonsCount_ && i < static_cast<int>(buildingButtons_.size()); ++i)
    if (buildingButtons_[static_cast<size_t>(i)])
      out.push_back(buildingButtons_[static_cast<size_t>(i)].get());
  return out;
}

void CollectionPopup::LateUpdate() {
  if (following_) Place();
}

void CollectionPopup::Place() {
  Gameplay::GameplayCamera* gameplayCamera =
      Gameplay::GameplayCamera::IsInstanced() ? Gameplay::GameplayCamera::Instance() : nullptr;
  engine::Camera* camera = gameplayCamera ? gameplayCamera->Camera() : nullptr;
  if (!camera || !rectTransform_) return;
  float height;
  if (topBuilding_) {
    const engine::Bounds& b = topBuilding_->Bounds();
    // The tenth power keeps the pop-up high for most of the construction and lowers it near the
    // end. Above a building whose top is at 8 and half-height is 2, it starts at 10.5, is still
    // near 9.8 at 90 percent, and ends at 8.5.
    const float c = std::pow(topBuilding_->CompleteProgress(), 10.f);
    height = b.max().y + (1.25f - c) * b.extents.y;
  } else {
    height = gameplayCamera->VerticalRange().y;
  }
  const engine::Vector3 pivot = gameplayCamera->transform()->position();
  const engine::Vector2 screen =
      engine::RectTransformUtility::WorldToScreenPoint(camera, engine::Vector3{pivot.x, height, pivot.z});
  engine::Vector3 world;
  const engine::Camera* uiCamera = canvas_ ? canvas_->worldCamera() : nullptr;
  // If the screen point cannot be projected onto the rectangle, the pop-up stays where it was.
  if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform_.get(), screen, uiCamera,
                                                                       world))
    transform()->SetPosition(world);
  if (popupGroup_) {
    // At least 1, so the division below cannot be by zero.
    const float screenHeight = static_cast<float>(std::max(engine::Screen::height(), 1));
    // Fully opaque up to three quarters of the screen height, half at 0.8125, and gone from 0.875
    // upwards.
    const float target =
        isFullCollectionVisible_ ? 0.f : std::clamp((0.875f - screen.y / screenHeight) * 8, 0.f, 1.f);
    const float alpha = popupGroup_->alpha();
    // Closes a share of the remaining gap each frame, a fifth at 0.02 seconds, so the fade slows
    // as it nears the target.
    popupGroup_->SetAlpha(alpha + (target - alpha) * engine::Time::deltaTime() * 10);
    // Faded out, its buttons must not catch the taps meant for what lies under them.
    popupGroup_->SetBlocksRaycasts(popupGroup_->alpha() > 0.05f);
  }
}

void CollectionPopup::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("popupGroup", popupGroup_)("completeHint", completeHint_)("buildingButtonsPlace", buildingButtonsPlace_);
  v("buttonsCount", buttonsCount_)("availableUI", availableUI_)("unavailableUI", unavailableUI_)("finishedUI",
                                                                                                 finishedUI_);
}

}  // namespace UI
