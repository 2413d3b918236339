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
  // The rows still alive, in order.
  template <class Row> static std::vector<Row*> Alive(const std::vector<engine::Ref<Row>>& rows);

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
  // Replaces the rows with a clone of `rowTemplate` under the items place for each key, each made ready by
  // `init(row, key)`, with a separator between neighbours.
  template <class Row, class Keys, class Prepare>
  void RefillRows(Row* rowTemplate, std::vector<engine::Ref<Row>>& rows, const Keys& keys, Prepare init);
  // Counts the rows that can be acted on for the tab's badge; while the menu is busy (a purchase under way)
  // the count may only fall, so the badge does not flicker up between the steps of a purchase.
  template <class Row> void CountInteractables(const std::vector<engine::Ref<Row>>& rows, int& count);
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

template <class Row> std::vector<Row*> MenuBody::Alive(const std::vector<engine::Ref<Row>>& rows) {
  std::vector<Row*> out;
  for (const auto& r : rows)
    if (r) out.push_back(r.get());
  return out;
}

template <class Row, class Keys, class Prepare> void MenuBody::RefillRows(Row* rowTemplate,
                                                                          std::vector<engine::Ref<Row>>& rows,
                                                                          const Keys& keys, Prepare init) {
  for (auto& r : rows)
    if (r) engine::Destroy(r->gameObject());
  rows.clear();
  if (rowTemplate && itemsPlace())
    for (const auto& key : keys) {
      Row* row = engine::Instantiate(rowTemplate, itemsPlace());
      if (!row) continue;
      rows.emplace_back(row);
      init(row, key);
    }
  RefillSeparators(std::max(0, static_cast<int>(rows.size()) - 1));
}

template <class Row>
void MenuBody::CountInteractables(const std::vector<engine::Ref<Row>>& rows, int& count) {
  int n = 0;
  for (const auto& r : rows)
    if (r && r->Interactable()) ++n;
  Menu* m = menu();
  if (!m || !m->IsUIBusy() || n < count) {
    count = n;
    RaiseMissedActionsCountChanged(n);
  }
}

}  // namespace UI::Menu
