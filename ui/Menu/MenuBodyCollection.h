// The Collection tab: one card per catalogue building in three places: owned and complete; to build now
// (owned but unfinished, vacant, or free to take); and not yet available. It re-places and re-labels the
// cards whenever the owned or vacant buildings, the decorations or the language change, and scrolls the
// "to build now" place into view each time the tab opens. It also holds the one door through which the
// screens take or unlock a building, which refuses, and says so, when that building is not there to give.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/LocalizeText.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuItemBuilding.h"

namespace UI::Menu {

class MenuBodyCollection : public MenuBody {
  MV_OBJECT(MenuBodyCollection, MenuBody, "UI.Menu.MenuBodyCollection")
 public:
  static constexpr const char* messageNoBuildingToTake = "Message_NoBuildingToTake";

  using MenuBody::Init;
  void Init() override;
  // The collection does not follow the current building.
  void Refill(Gameplay::Building*) override {}
  void Sort() override;
  void UpdateUI();
  void UpdateBuildingsLevelsCount(const std::string& buildingName, int level);
  void ScrollToVacant();

  // --- Taking buildings, for the cards and the pop-up over the tower
  // Owns the building when the catalogue knows it and the player does not own it yet; otherwise logs
  // why, shows "Message_NoBuildingToTake" and changes nothing. True when it was taken.
  static bool TakeBuilding(const std::string& name);
  // Whether the building may still be unlocked (known and not owned); says so when not.
  static bool CanUnlock(const std::string& name);
  static bool IsCurrentBuildingComplete();

  const std::vector<engine::Ref<MenuItemBuilding>>& BuildingItems() const { return buildingItems_; }
  MenuItemBuilding* Item(const std::string& buildingName) const;
  int OwnedPlaceItemsCount() const;
  int VacantPlaceItemsCount() const;
  int UnavailablePlaceItemsCount() const;
  engine::RectTransform* vacantPlace() const { return vacantPlace_.get(); }
  engine::RectTransform* unavailablePlace() const { return unavailablePlace_.get(); }
  engine::ScrollRect* scrollRect() const { return scrollRect_.get(); }
  engine::Text* finishHint() const { return finishHint_.get(); }
  Common::LocalizeText* title() const { return title_.get(); }
  engine::Text* buildingsLevelsCount() const { return buildingsLevelsCount_.get(); }
  bool IsScrolling() const { return static_cast<bool>(scrollRoutine_); }

  // "vacantPlace", "unavailablePlace", "scrollRect", "finishHint", "itemTemplate", "title",
  // "buildingsLevelsCount", "titleArguments", and those of every body ("itemsPlace" is the owned place).
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  static bool Refuse(const std::string& name, const char* why);
  static int ChildCount(const engine::Transform* place);
  static void SetPlaceActive(engine::Transform* place, bool active);
  engine::Routine Scroll();

  engine::Ref<engine::RectTransform> vacantPlace_;
  engine::Ref<engine::RectTransform> unavailablePlace_;
  engine::Ref<engine::ScrollRect> scrollRect_;
  engine::Ref<engine::Text> finishHint_;
  engine::Ref<MenuItemBuilding> itemTemplate_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Text> buildingsLevelsCount_;
  std::vector<std::string> titleArguments_;
  int ownedPlaceChildsCountInitial_ = 0;
  int vacantPlaceChildsCountInitial_ = 0;
  int unavailablePlaceChildsCountInitial_ = 0;
  std::vector<engine::Ref<MenuItemBuilding>> buildingItems_;
  bool initialized_ = false;
  engine::RoutineHandle scrollRoutine_;
};

}  // namespace UI::Menu
