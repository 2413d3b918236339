/*
 * Turns the configured sections into pairs of tab and body, then keeps the selection, the panel
 * and the busy state in step. Init builds the pairs first and subscribes to the current building
 * second, so the bodies exist when the first building arrives. SetSelectedTab records a selection
 * and animates the strip, while a body that becomes enabled calls back into SetActiveMenuBody,
 * which applies its section's panel settings. Bodies and sections are matched through the names
 * TabTypeName gives.
 */
#include "ui/Menu/Menu.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/time/Time.h"
#include "gameplay/GameplayController.h"
#include "ui/Menu/BuyMultiplierButton.h"
#include "ui/Menu/DeveloperCheats.h"
#include "ui/Menu/MenuBody.h"
#include "ui/Menu/MenuTab.h"
#include "ui/RectResizer.h"

namespace UI::Menu {

using Common::RectGeometry;

// SelectTab and SetActiveMenuBody compare these strings with object names, so changing one changes
// which objects they find. A value outside the enum gives an empty string.
const char* Menu::TabTypeName(TabType type) {
  switch (type) {
    case TabType::Elements:
      return "Elements";
    case TabType::Upgrades:
      return "Upgrades";
    case TabType::Shop:
      return "Shop";
    case TabType::Collection:
      return "Collection";
    case TabType::Cheats:
      return "Cheats";
  }
  return "";
}

// ResizingHandlerVisability is not visited because it is worked out from the number of allowed
// presets.
void Menu::MenuSectionInfo::Fields(engine::FieldVisitor& v) {
  v("type", type)("BodyTemplate", BodyTemplate)("Icon", Icon)("ObscureVisability", ObscureVisability);
  v("BuildingUpgradesVisability", BuildingUpgradesVisability)("AllowedResizerPresets", AllowedResizerPresets);
}

void Menu::Init(Gameplay::GameplayController* gameplay) {
  BuildTabs();
  // Without a controller the tabs still stand, but no body is filled from here.
  if (!gameplay) return;
  // A second Init (a rebuilt menu) must not leave the first subscription behind.
  if (buildingSource_) gameplay->OnCurrentBuildingChanged.RemoveListeners(this);
  buildingSource_ = gameplay;
  Common::ExtensionsEvent::AddListener(
      gameplay->OnCurrentBuildingChanged, this, [this](Gameplay::Building* b) { OnBuildingChanged(b); },
      gameplay->CurrentBuilding());
}

void Menu::BuildTabs() {
  if (releaseBodies_.empty()) {
    engine::Log::Error("Menu: no sections to build tabs from");
    return;
  }
  for (const MenuSectionInfo& section : releaseBodies_) {
    if (section.type == TabType::Cheats && !DeveloperCheats::Built()) {
      engine::Log::Warning("Menu: the Cheats section is left out: this build has no developer cheats");
      continue;
    }
    AddTab(section);
  }
  // Switches on the first tab that has a toggle, so the order of the sections decides which one
  // opens first.
  for (auto& tab : tabs_)
    if (tab && tab->Toggle()) {
      tab->Toggle()->SetIsOn(true);
      break;
    }
}

void Menu::AddTab(const MenuSectionInfo& section) {
  MenuTab* tabTemplate = section.type == TabType::Elements ? buildingTabTemplate_.get() : tabTemplate_.get();
  // An incomplete section is logged and skipped; the sections after it are still built.
  if (!tabTemplate || !section.BodyTemplate) {
    engine::Log::Error(std::string("Menu: the section ") + TabTypeName(section.type) +
                       " has no tab or body template");
    return;
  }
  MenuTab* tab = engine::Instantiate(tabTemplate, tabsContainer_.get());
  MenuBody* body = engine::Instantiate(section.BodyTemplate.get(), bodiesContainer_.get());
  if (!tab || !body) return;
  // The body gets its menu, name and presets before the tab receives it, so the tab is never
  // handed a body that has not been bound.
  body->Init(this, section.type, section.AllowedResizerPresets);
  tab->Init(section.type, body, true, section.Icon.get());
  tabs_.emplace_back(tab);
}

// Refill comes before Sort because it may replace the rows, and the order has to be given to the
// new ones.
void Menu::OnBuildingChanged(Gameplay::Building* building) {
  for (auto& tab : Tabs())
    if (MenuBody* body = tab->Body()) {
      body->Refill(building);
      body->Sort();
    }
}

// Builds a new list on each call and drops tabs that no longer exist, so callers can use the
// pointers without a null check.
std::vector<MenuTab*> Menu::Tabs() const {
  std::vector<MenuTab*> out;
  for (auto& t : tabs_)
    if (t) out.push_back(t.get());
  return out;
}

MenuTab* Menu::GetTab(TabType type) const {
  for (MenuTab* t : Tabs())
    if (t->Type() == type) return t;
  return nullptr;
}

MenuBody* Menu::GetBody(TabType type) const {
  MenuTab* tab = GetTab(type);
  return tab ? tab->Body() : nullptr;
}

void Menu::SelectTab(TabType type) {
  const std::string name = TabTypeName(type);
  // The search ends at the first tab with the name, even when that tab cannot be used.
  for (MenuTab* t : Tabs())
    if (t->gameObject()->name() == name) {
      if (t->IsInteractable() && t->Toggle()) t->Toggle()->SetIsOn(true);
      return;
    }
}

void Menu::SetSelectedTab(MenuTab* tab) {
  // Two running animations would write the same rectangles, so the old one stops first. The new
  // one starts from wherever the tabs stand, which keeps an interrupted move free of jumps.
  if (tabsRoutine_) StopCoroutine(tabsRoutine_);
  tabsRoutine_ = {};
  selectedTab_ = tab;
  // An inactive menu records the selection and raises the event without moving the strip. A null
  // tab clears the selection and raises no event.
  if (gameObject()->activeInHierarchy()) tabsRoutine_ = StartCoroutine(AnimateTabs());
  if (tab) OnTabSelected.Invoke(tab->Type());
}

engine::Routine Menu::AnimateTabs() {
  engine::RectTransform* container = tabsContainer_.get();
  const engine::Vector2 size = container ? container->rect().size() : engine::Vector2();
  const float W = size.x, H = size.y;
  // The routine works on its own list of references across frames, so the indices stay matched to
  // `from` and `to`, and a tab destroyed midway tests as null.
  std::vector<engine::Ref<MenuTab>> tabs(tabs_.begin(), tabs_.end());
  int n = 0;
  for (auto& t : tabs)
    if (t && t->gameObject()->activeSelf()) ++n;
  // Widths are fractions of the container. With W 400, H 80 and a ratio of 1, an unselected tab
  // takes 0.2, and with four active tabs the selected one takes 1 - 3 * 0.2 = 0.4.
  const float unselected = W > 0 ? H * tabDeselectedWidthRatio_ / W : 0;
  std::vector<RectGeometry> from, to;
  float a = 0;
  // The tray keeps its present place as target unless the selected tab is found in the loop below.
  RectGeometry trayTarget = tabTray_ ? RectGeometry(*tabTray_) : RectGeometry();
  const RectGeometry trayFrom = trayTarget;
  for (auto& t : tabs) {
    // Empty entries keep both lists as long as `tabs`; without them the later tabs would take
    // their neighbours' geometry.
    if (!t || !t->RectTransform()) {
      from.emplace_back();
      to.emplace_back();
      continue;
    }
    from.emplace_back(*t->RectTransform());
    float w = 0;
    // An inactive tab keeps a width of 0, so it leaves no gap in the strip.
    if (t->gameObject()->activeSelf())
      w = t.get() == selectedTab_.get() ? 1 - static_cast<float>(n - 1) * unselected : unselected;
    RectGeometry target({a, 0}, {a + w, 1}, {0, 0}, {0, 0});
    if (t.get() == selectedTab_.get()) trayTarget = target;
    to.push_back(target);
    a += w;
  }
  const float T = tabsAnimationTime_;
  auto apply = [&](float e) {
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i] && tabs[i]->RectTransform())
        RectGeometry::Lerp(from[i], to[i], e).Apply(*tabs[i]->RectTransform());
    if (tabTray_) RectGeometry::Lerp(trayFrom, trayTarget, e).Apply(*tabTray_);
  };
  auto smooth = [](float x) {
    x = std::clamp(x, 0.f, 1.f);
    return 3 * x * x - 2 * x * x * x;
  };
  float t = 0;
  // With no duration the final layout is applied at once, and the loop below, which divides by T,
  // does not run.
  if (T <= 0) apply(1);
  while (t < T) {
    t += engine::Time::deltaTime();
    // Uses the upper half of the smooth curve, stretched to 0..1, so the move starts fast and
    // slows to a stop. Halfway through, smooth(0.75) is 0.84375, which gives 0.6875.
    apply(std::clamp(2 * smooth((1 + t / T) / 2) - 1, 0.f, 1.f));
    if (t >= T) break;
    co_await engine::NextFrame{};
  }
  tabsRoutine_ = {};
}

void Menu::SetActiveMenuBody(MenuBody* body) {
  activeMenuBody_ = body;
  // A null body clears the active one and leaves the panel and switches as they were.
  if (!body) return;
  if (RectResizer* resizer = ResizeController())
    resizer->AllowPresetsAndFit(body->AllowedResizerPresets(), true, 0);
  // These defaults hold when no section carries the body's name: everything is shown.
  bool toggles = true, obscure = true, upgrades = true;
  const std::string& name = body->gameObject()->name();
  for (const MenuSectionInfo& s : releaseBodies_)
    if (name == TabTypeName(s.type)) {
      // The handlers show when there is a choice of size: presets {0} hide them, {0, 1} show them.
      toggles = s.ResizingHandlerVisability();
      obscure = s.ObscureVisability;
      upgrades = s.BuildingUpgradesVisability;
      break;
    }
  if (RectResizer* resizer = ResizeController()) resizer->SetHandlersVisability(toggles);
  if (obscureToggle_) obscureToggle_->SetActive(obscure);
  if (buildingUpgrades_) buildingUpgrades_->SetActive(upgrades);
}

// The event is raised on each call, even when the menu is already busy. Each call needs its own
// ReleaseUIBusy, or the menu stays busy.
void Menu::RetainUIBusy() {
  ++uiBusyCausesCount_;
  OnUIBusy.Invoke(true);
}

// Listeners hear false when the last cause goes: after two retains the first release is silent and
// the second raises it. The count stops at 0, so a surplus release cannot cancel a later retain.
void Menu::ReleaseUIBusy() {
  uiBusyCausesCount_ = std::max(uiBusyCausesCount_ - 1, 0);
  if (uiBusyCausesCount_ == 0) OnUIBusy.Invoke(false);
}

// The flag limits the component search to one attempt, so a menu without a resizer does not search
// again on each call. Callers must expect null.
RectResizer* Menu::ResizeController() {
  if (!resizeController_ && !resizeControllerSearched_) {
    resizeControllerSearched_ = true;
    resizeController_ = GetComponent<RectResizer>();
  }
  return resizeController_.get();
}

// Preset 0 counts as minimized; a menu without a resizer is never minimized.
bool Menu::IsMinimized() {
  RectResizer* r = ResizeController();
  return r && r->ActivePresetIndex() == 0;
}

void Menu::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("tabsContainer", tabsContainer_)("tabTray", tabTray_)("tabTemplate", tabTemplate_)(
      "buildingTabTemplate", buildingTabTemplate_)("tabsAnimationTime", tabsAnimationTime_);
  v("tabDeselectedWidthRatio", tabDeselectedWidthRatio_)("bodiesContainer", bodiesContainer_)(
      "releaseBodies", releaseBodies_)("developerOnlyBodies", developerOnlyBodies_);
  v("multiplierButton", multiplierButton_)("obscureToggle", obscureToggle_)("buildingUpgrades",
                                                                            buildingUpgrades_);
  v("resizeController", resizeController_);
}

}  // namespace UI::Menu
