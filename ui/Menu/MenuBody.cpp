/*
 * Supplies what the menu's bodies share: binding to the menu, separators between rows, and a
 * scroll bar that fades. Init must run before the body can report itself to the menu, since
 * OnEnable does nothing while no menu is set. ShowScroll sets a deadline that the FadeScroll
 * routine reads each frame, and OnDisable resets that state for the next showing.
 */
#include "ui/Menu/MenuBody.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "ui/RectResizer.h"

namespace UI::Menu {

void MenuBody::Init(Menu* menu, Menu::TabType type, const std::vector<int>& allowedResizerPresets) {
  menu_ = menu;
  gameObject()->SetName(Menu::TabTypeName(type));
  type_ = type;
  allowedResizerPresets_ = allowedResizerPresets;
  // All rows are shown while the panel is being resized; afterwards OnLayoutChanged lets a derived
  // body respond to the new size.
  if (RectResizer* resizer = menu ? menu->ResizeController() : nullptr) {
    resizer->OnResizeStart.AddListener(this, [this] { SetRowsVisible(true); });
    resizer->OnResizeFinish.AddListener(this, [this] { OnLayoutChanged(); });
  }
  // The derived body's hook runs last, when menu, type and presets can already be read.
  Init();
}

void MenuBody::RefillSeparators(int count) {
  for (auto& line : separationLines_)
    if (line) engine::Destroy(line.get());
  // Old lines go before the template is checked, so a missing template leaves no separators and no
  // stale references.
  separationLines_.clear();
  if (!separationLineTemplate_ || !itemsPlace_) return;
  for (int i = 0; i < count; ++i)
    separationLines_.emplace_back(engine::Instantiate(separationLineTemplate_.get(), itemsPlace_.get()));
}

void MenuBody::UpdateItemsSeparations() {
  // Rows must come first, and the lines must be placed in rising order, as each move shifts what
  // follows. Rows A B C and lines x y go from A B C x y to A x B C y, then to A x B y C.
  for (size_t i = 0; i < separationLines_.size(); ++i)
    if (separationLines_[i]) separationLines_[i]->transform()->SetSiblingIndex(static_cast<int>(2 * i + 1));
}

// Acts on each direct child of the items place, which includes the separators.
void MenuBody::SetRowsVisible(bool visible) {
  if (!itemsPlace_) return;
  engine::Transform* place = itemsPlace_.get();
  for (int i = 0; i < place->childCount(); ++i) place->GetChild(i)->gameObject()->SetActive(visible);
}

void MenuBody::SetBuilding(Gameplay::Building* building) {
  Refill(building);
  Sort();
}

void MenuBody::ShowScroll() {
  if (!scrollBarView_) return;
  // The deadline moves even when a fade is running, so that routine picks it up and no second one
  // is started.
  hideScrollTime_ = engine::Time::timeSinceLevelLoad() + scrollBarFadeTime;
  if (fading_) return;
  if (!gameObject()->activeInHierarchy()) return;
  fading_ = true;
  hideScrollRoutine_ = StartCoroutine(FadeScroll());
}

engine::Routine MenuBody::FadeScroll() {
  float alpha = scrollBarView_ ? scrollBarView_->color().a : 0;
  // Opacity changes by 1 per second: it rises until the deadline, then falls. The loop ends once
  // the deadline has passed and the bar is practically invisible, or when the bar is gone.
  while (scrollBarView_ && (engine::Time::timeSinceLevelLoad() < hideScrollTime_ || alpha > 1.f / 4096)) {
    const float step = engine::Time::deltaTime();
    alpha = engine::Time::timeSinceLevelLoad() < hideScrollTime_ ? alpha + step : alpha - step;
    alpha = std::clamp(alpha, 0.f, 1.f);
    SetScrollAlpha(alpha);
    co_await engine::NextFrame{};
  }
  fading_ = false;
  hideScrollRoutine_ = {};
}

void MenuBody::SetScrollAlpha(float alpha) {
  if (!scrollBarView_) return;
  engine::Color c = scrollBarView_->color();
  c.a = alpha;
  scrollBarView_->SetColor(c);
}

void MenuBody::OnEnable() {
  if (menu_) menu_->SetActiveMenuBody(this);
}

void MenuBody::OnDisable() {
  // Routines of an inactive object stop with it; the fade starts afresh next time.
  if (hideScrollRoutine_) StopCoroutine(hideScrollRoutine_);
  hideScrollRoutine_ = {};
  // If this stayed true, ShowScroll would return early and the bar would not appear again.
  fading_ = false;
  SetScrollAlpha(0);
}

void MenuBody::Fields(engine::FieldVisitor& v) {
  engine::Behaviour::Fields(v);
  v("allowedResizerPresets", allowedResizerPresets_)("scrollBarView", scrollBarView_)(
      "separationLineTemplate", separationLineTemplate_)("itemsPlace", itemsPlace_);
}

}  // namespace UI::Menu
