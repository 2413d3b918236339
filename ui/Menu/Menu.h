// The bottom menu under the tower: a strip of tabs and one body per tab, exactly one tab selected and only
// its body shown. The strip animates so the selected tab is wide and the others square; each body says
// which presets of the resizable panel it allows. The menu also counts busy causes (a row that is
// repeat-buying holds one) so others can wait for the player to be idle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Event.h"
#include "foundation/RectGeometry.h"

namespace engine {
class NamedAsset;
}
namespace Gameplay {
class Building;
class GameplayController;
}  // namespace Gameplay
namespace UI {
class RectResizer;
}

namespace UI::Menu {

class BuyMultiplierButton;
class MenuBody;
class MenuTab;

class Menu : public engine::Behaviour {
  MV_OBJECT(Menu, engine::Behaviour, "UI.Menu.Menu")
 public:
  // The value names are the object names of tabs and bodies and the keys of the tab titles.
  enum class TabType : int32_t { Elements = 0, Upgrades = 1, Shop = 2, Collection = 3, Cheats = INT32_MIN };
  static const char* TabTypeName(TabType type);

  // One section of the menu, set in the editor.
  struct MenuSectionInfo {
    TabType type = TabType::Elements;
    engine::Ref<MenuBody> BodyTemplate;
    engine::Ref<engine::NamedAsset> Icon;
    bool ObscureVisability = false;
    bool BuildingUpgradesVisability = false;
    std::vector<int> AllowedResizerPresets{0};
    bool ResizingHandlerVisability() const { return AllowedResizerPresets.size() > 1; }
    void Fields(engine::FieldVisitor& v);
  };

  // --- Events
  Common::EventOf<Menu, TabType> OnTabSelected;
  Common::EventOf<Menu, bool> OnUIBusy;

  // Builds the tabs and fills every body with the current building, now and whenever it changes.
  void Init(Gameplay::GameplayController* gameplay);
  void OnBuildingChanged(Gameplay::Building* building);

  // --- Tabs and bodies
  MenuTab* GetTab(TabType type) const;
  MenuBody* GetBody(TabType type) const;
  template <class T> T* GetBody(TabType type) const { return dynamic_cast<T*>(GetBody(type)); }
  // Switches on the tab named after the type when it exists and can be used; otherwise nothing.
  void SelectTab(TabType type);
  std::vector<MenuTab*> Tabs() const;
  MenuTab* SelectedTab() const { return selectedTab_.get(); }
  void SetSelectedTab(MenuTab* tab);
  MenuBody* ActiveMenuBody() const { return activeMenuBody_.get(); }
  // The enable hook of a body: it becomes the active one and sets the panel and switches for its section.
  void SetActiveMenuBody(MenuBody* body);
  const std::vector<MenuSectionInfo>& releaseBodies() const { return releaseBodies_; }

  // --- Busy causes
  void RetainUIBusy();
  void ReleaseUIBusy();
  bool IsUIBusy() const { return uiBusyCausesCount_ > 0; }
  int UIBusyCausesCount() const { return uiBusyCausesCount_; }

  // --- Panel
  // The field, else the resizer on the menu's own object.
  RectResizer* ResizeController();
  bool IsMinimized();
  BuyMultiplierButton* MultiplierButton() const { return multiplierButton_.get(); }
  engine::RectTransform* tabsContainer() const { return tabsContainer_.get(); }
  engine::RectTransform* tabTray() const { return tabTray_.get(); }

  // "tabsContainer", "tabTray", "tabTemplate", "buildingTabTemplate", "tabsAnimationTime",
  // "tabDeselectedWidthRatio", "bodiesContainer", "releaseBodies", "developerOnlyBodies", "multiplierButton",
  // "obscureToggle", "buildingUpgrades", "resizeController".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void BuildTabs();
  void AddTab(const MenuSectionInfo& section);
  engine::Routine AnimateTabs();

  engine::Ref<MenuBody> activeMenuBody_;
  engine::Ref<engine::RectTransform> tabsContainer_;
  engine::Ref<engine::RectTransform> tabTray_;
  engine::Ref<MenuTab> tabTemplate_;
  engine::Ref<MenuTab> buildingTabTemplate_;
  float tabsAnimationTime_ = 0.25f;
  float tabDeselectedWidthRatio_ = 1;
  engine::Ref<engine::Transform> bodiesContainer_;
  std::vector<MenuSectionInfo> releaseBodies_;
  std::vector<MenuSectionInfo> developerOnlyBodies_;
  engine::Ref<BuyMultiplierButton> multiplierButton_;
  engine::Ref<engine::GameObject> obscureToggle_;
  engine::Ref<engine::GameObject> buildingUpgrades_;
  engine::Ref<RectResizer> resizeController_;
  bool resizeControllerSearched_ = false;
  std::vector<engine::Ref<MenuTab>> tabs_;
  engine::Ref<MenuTab> selectedTab_;
  int uiBusyCausesCount_ = 0;
  engine::RoutineHandle tabsRoutine_;
  engine::Ref<engine::Behaviour> buildingSource_;
};

}  // namespace UI::Menu
