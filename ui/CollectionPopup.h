// The small pop-up that floats above the top building of the tower: while that building is unfinished it
// names it; once it is complete it offers the next buildings of the collection, free or for a rewarded
// advert, so the player can go on without opening the Collection tab. It follows the building on screen,
// settling lower as the building completes, and fades out near the top of the screen and while the
// Collection tab is open. `CollectionPopupItem` is one of its building buttons.
#pragma once
#include <string>
#include <vector>

#include "data/Buildings.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/InitFramework.h"
#include "foundation/LocalizeText.h"
#include "gameplay/Building.h"
#include "gameplay/GameplayController.h"
#include "ui/Menu/Menu.h"

namespace UI {

class CollectionPopupItem : public engine::Behaviour {
  MV_OBJECT(CollectionPopupItem, engine::Behaviour, "UI.CollectionPopupItem")
 public:
  void Init(const std::string& buildingName, bool isFree, bool isStar);
  void OwnForFree();
  void OwnForAds();

  const Data::Buildings::BuildingInfo* Info() const { return info_; }
  engine::Button* ownForFree() const { return ownForFree_.get(); }
  engine::Button* ownForAds() const { return ownForAds_.get(); }
  engine::GameObject* uiAccessStars() const { return uiAccessStars_.get(); }
  Common::LocalizeText* title() const { return title_.get(); }
  engine::Text* stepsCount() const { return stepsCount_.get(); }

  // "icon", "title", "stepsCount", "ownForFree", "ownForAds", "uiAccessStars".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Image> icon_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Text> stepsCount_;
  engine::Ref<engine::Button> ownForFree_, ownForAds_;
  engine::Ref<engine::GameObject> uiAccessStars_;
  const Data::Buildings::BuildingInfo* info_ = nullptr;
};

class CollectionPopup : public engine::Behaviour, public Common::IDependOnInit<Gameplay::GameplayController> {
  MV_OBJECT(CollectionPopup, engine::Behaviour, "UI.CollectionPopup")
 public:
  bool IsAvailable() const { return isAvailable_; }
  void SetIsAvailable(bool available);
  void UpdateBuildings(const std::vector<std::string>& owned, const std::vector<std::string>& vacant);
  void CheckBuildingComplete(bool force);
  void OnCurrentBuildingChanged(Gameplay::Building* building);
  void OnMenuTabSelected(Menu::Menu::TabType type);
  void OnBuildingDone(Gameplay::Building* building);

  int ButtonsCount() const { return buttonsCount_; }
  void SetButtonsCount(int count) { buttonsCount_ = count; }
  int ActiveButtonsCount() const { return activeButtonsCount_; }
  // The buttons filled by the last update, in order.
  std::vector<CollectionPopupItem*> ActiveButtons() const;
  Gameplay::Building* TopBuilding() const { return topBuilding_.get(); }
  bool IsFullCollectionVisible() const { return isFullCollectionVisible_; }
  engine::CanvasGroup* popupGroup() const { return popupGroup_.get(); }
  Common::LocalizeText* completeHint() const { return completeHint_.get(); }
  engine::RectTransform* buildingButtonsPlace() const { return buildingButtonsPlace_.get(); }

  // "popupGroup", "completeHint", "buildingButtonsPlace", "buttonsCount", "availableUI", "unavailableUI",
  // "finishedUI".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Follow(Gameplay::GameplayController* gameplay);
  void Place();

  engine::Ref<engine::CanvasGroup> popupGroup_;
  engine::Ref<Common::LocalizeText> completeHint_;
  engine::Ref<engine::RectTransform> buildingButtonsPlace_;
  int buttonsCount_ = 2;
  std::vector<engine::Ref<engine::GameObject>> availableUI_, unavailableUI_, finishedUI_;
  std::vector<engine::Ref<CollectionPopupItem>> buildingButtons_;
  engine::Ref<engine::RectTransform> rectTransform_;
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<Gameplay::Building> topBuilding_;
  bool isFullCollectionVisible_ = false;
  int activeButtonsCount_ = 0;
  bool isAvailable_ = false;
  bool following_ = false;
};

}  // namespace UI
