// The base of every body of the bottom menu (elements, upgrades, shop, collection, cheats): it holds the
// body's rows under its items place with separator lines between them, shows or hides every row at once,
// fades its scroll bar in while the list scrolls, sorts its rows, tells its tab's badge how many actions
// wait, and becomes the menu's active body when it is shown.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Event.h"
#include "foundation/IMissNoteNotifier.h"
#include "ui/Menu/Menu.h"

namespace UI::Menu {

class MenuBody : public engine::Behaviour, public Common::UI::IMissNoteNotifier {
  MV_OBJECT(MenuBody, engine::Behaviour, "UI.Menu.MenuBody")
 public:
  static constexpr float scrollBarFadeTime = 1.0f;

  // Binds the body to its menu and section; the body's object takes the type's name.
  void Init(Menu* menu, Menu::TabType type, const std::vector<int>& allowedResizerPresets);

  // --- What bodies override
  Common::EventConcrete<int>& OnMissedActionsCountChanged() override { return onMissedActionsCountChanged_; }
  virtual void Init() {}
  virtual void CheckInteractables() {}
  virtual void Sort() {}
  virtual void Refill(Gameplay::Building* building) = 0;
  virtual void OnLayoutChanged() {}

  // --- Shared services
  void RefillSeparators(int count);
  // Puts separator i at sibling index 2i + 1, between rows i and i + 1.
  void UpdateItemsSeparations();
  void SetRowsVisible(bool visible);
  // Fades the scroll bar in and keeps it for a second after the last call.
  void ShowScroll();
  void SetBuilding(Gameplay::Building* building);

  // Sorts the cached components (collected under `parent` in hierarchy order when the cache is empty) and
  // gives each its position as sibling index; without a comparison, by object order.
  template <class T> static void Sort(engine::Transform* parent, std::function<int(T*, T*)> comparison,
                                      std::vector<engine::Ref<T>>& cachedComponents);

  Menu* menu() const { return menu_.get(); }
  Menu::TabType Type() const { return type_; }
  const std::vector<int>& AllowedResizerPresets() const { return allowedResizerPresets_; }
  const std::vector<engine::Ref<engine::GameObject>>& SeparationLines() const { return separationLines_; }
  engine::RectTransform* itemsPlace() const { return itemsPlace_.get(); }
  engine::Graphic* scrollBarView() const { return scrollBarView_.get(); }

  // "allowedResizerPresets", "scrollBarView", "separationLineTemplate", "itemsPlace".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The tab badge's count.
  void RaiseMissedActionsCountChanged(int count) { onMissedActionsCountChanged_.Invoke(count); }

 private:
  Common::EventOf<MenuBody, int> onMissedActionsCountChanged_;

  engine::Routine FadeScroll();
  void SetScrollAlpha(float alpha);

  std::vector<int> allowedResizerPresets_;
  std::vector<engine::Ref<engine::GameObject>> separationLines_;
  engine::Ref<engine::Graphic> scrollBarView_;
  engine::Ref<engine::GameObject> separationLineTemplate_;
  engine::Ref<engine::RectTransform> itemsPlace_;
  engine::Ref<Menu> menu_;
  Menu::TabType type_ = Menu::TabType::Elements;
  double hideScrollTime_ = 0;
  engine::RoutineHandle hideScrollRoutine_;
  bool fading_ = false;
};

template <class T> void MenuBody::Sort(engine::Transform* parent, std::function<int(T*, T*)> comparison,
                                       std::vector<engine::Ref<T>>& cachedComponents) {
  std::erase_if(cachedComponents, [](const engine::Ref<T>& r) { return !r; });
  if (cachedComponents.empty() && parent)
    for (T* c : parent->gameObject()->template GetComponentsInChildren<T>(true))
      cachedComponents.emplace_back(c);
  if (comparison)
    std::stable_sort(
        cachedComponents.begin(), cachedComponents.end(),
        [&](const engine::Ref<T>& a, const engine::Ref<T>& b) { return comparison(a.get(), b.get()) < 0; });
  for (size_t i = 0; i < cachedComponents.size(); ++i)
    cachedComponents[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

}  // namespace UI::Menu
