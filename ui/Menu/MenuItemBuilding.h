// One card of the Collection tab: a building of the catalogue with its icon, name, step count and
// decorations, and the one action it offers now (continue building it, own it, or unlock it for a rewarded
// advert or for hard money). The collection body decides the action and the place; the card carries it out.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "data/Buildings.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/LocalizeText.h"

namespace UI::Menu {

class MenuBody;

class MenuItemBuilding : public engine::Behaviour {
  MV_OBJECT(MenuItemBuilding, engine::Behaviour, "UI.Menu.MenuItemBuilding")
 public:
  enum class callback : int32_t {
    None = 0,
    OwnBuilding = 1,
    ContinueBuilding = 2,
    UnlockForAds = 3,
    UnlockForHard = 4,
  };

  // Screens of other parts of the game the card opens; an empty one is a logged no-op.
  struct Hooks {
    std::function<void(const Data::Buildings::BuildingInfo&)> decor;  // the building's decoration dialog
    // The icon of the first running calendar event (the events live above the screens).
    std::function<engine::NamedAsset*()> activeEventIcon;
  };
  static Hooks& hooks();

  void Init(MenuBody* body, const Data::Buildings::BuildingInfo* info);
  void SetAction(callback state);
  void SetAccess(Data::Buildings::Access access, int threshold);
  void UpdateAvailability();
  void UpdateProgress(bool show, float progress);
  void UpdateHard(int priceOrder);
  void SetLevel(const std::string& buildingName, int level);

  // --- Actions (the buttons' listeners)
  void DoMainAction();
  void ContinueBuilding();
  void OwnBuilding();
  void UnlockForAds();
  void UnlockForHard();
  void ApplyUnlock();

  // Available cards before unavailable ones, owned before vacant, owned ones in the order they were taken,
  // every other tie by catalogue order.
  static int Compare(MenuItemBuilding* left, MenuItemBuilding* right);

  bool IsVacant() const { return isVacant_; }
  void SetIsVacant(bool vacant);
  bool IsOwned() const { return isOwned_; }
  void SetIsOwned(bool owned);
  bool IsAvailable() const { return isOwned_ || isVacant_; }
  callback ActionState() const { return actionState_; }
  const Data::Buildings::BuildingInfo* Info() const { return info_; }
  std::string BuildingName() const { return info_ ? info_->Name() : std::string(); }
  int UnlockForHardPriceAmount() const { return unlockForHardPriceAmount_; }
  engine::Vector2 Size() const;

  engine::Button* mainButton() const { return mainButton_.get(); }
  engine::Button* continueBuildingButton() const { return continueBuilding_.get(); }
  engine::Button* ownToBuildButton() const { return ownToBuild_.get(); }
  engine::Button* unlockForAdsButton() const { return unlockForAds_.get(); }
  engine::Button* unlockForHardButton() const { return unlockForHard_.get(); }
  engine::Text* unlockForHardPrice() const { return unlockForHardPrice_.get(); }
  engine::Slider* completeProgress() const { return completeProgress_.get(); }
  engine::Transform* unavailableUI() const { return unavailableUI_.get(); }
  Common::LocalizeText* unavailableCausePrefix() const { return unavailableCausePrefix_.get(); }
  engine::Text* unavailableCausePostfix() const { return unavailableCausePostfix_.get(); }
  engine::Image* unavailableCauseIcon() const { return unavailableCauseIcon_.get(); }
  engine::Image* icon() const { return icon_.get(); }
  engine::Text* stepsCount() const { return stepsCount_.get(); }
  engine::Text* decorCount() const { return decorCount_.get(); }
  engine::Transform* decorPlace() const { return decorPlace_.get(); }
  engine::GameObject* uiAccessStars() const { return uiAccessStars_.get(); }
  engine::Image* iconAccessEvent() const { return iconAccessEvent_.get(); }

  // "title", "icon", "stepsCount", "mainButton", "continueBuilding", "ownToBuild", "unlockForAds",
  // "unlockForHard", "unlockForHardPrice", "completeProgress", "unavailableUI", "unavailableCausePrefix",
  // "unavailableCauseIcon", "unavailableCausePostfix", "unownedIconMaterial", "unownedIconColor",
  // "decorPlace", "decorCount", "uiAccessStars", "iconAccessEvent".
  void Fields(engine::FieldVisitor& v) override;

 private:
  static bool Clickable(const engine::Button* button);
  static void SetShown(engine::Component* c, bool shown);
  void SelectElementsTab();

  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Text> stepsCount_;
  engine::Ref<engine::Button> mainButton_, continueBuilding_, ownToBuild_, unlockForAds_, unlockForHard_;
  engine::Ref<engine::Text> unlockForHardPrice_;
  engine::Ref<engine::Slider> completeProgress_;
  engine::Ref<engine::Transform> unavailableUI_;
  engine::Ref<Common::LocalizeText> unavailableCausePrefix_;
  engine::Ref<engine::Image> unavailableCauseIcon_;
  engine::Ref<engine::Text> unavailableCausePostfix_;
  engine::Ref<engine::Material> unownedIconMaterial_;
  engine::Color unownedIconColor_ = engine::Color(0.5f, 0.5f, 0.5f, 1);
  engine::Ref<engine::Transform> decorPlace_;
  engine::Ref<engine::Text> decorCount_;
  engine::Ref<engine::GameObject> uiAccessStars_;
  engine::Ref<engine::Image> iconAccessEvent_;

  callback actionState_ = callback::None;
  bool isVacant_ = false;
  bool isOwned_ = false;
  engine::Ref<MenuBody> body_;
  const Data::Buildings::BuildingInfo* info_ = nullptr;
  int unlockForHardPriceAmount_ = 0;
};

}  // namespace UI::Menu
