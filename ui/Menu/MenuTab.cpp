#include "ui/Menu/MenuTab.h"

#include "engine/ui/ToggleGroup.h"
#include "ui/Menu/MenuBody.h"

namespace UI::Menu {

void MenuTab::Init(Menu::TabType type, MenuBody* body, bool isOn, engine::NamedAsset* icon) {
  body_ = body;
  type_ = type;
  toggle_ = GetComponent<engine::Toggle>();
  if (engine::Toggle* toggle = toggle_.get()) {
    toggle->onValueChanged().RemoveAllListeners();
    toggle->onValueChanged().AddListener([this](bool on) { SetShow(on); }, this);
    // The template's own state must not swallow the change: the listener has to see it.
    toggle->SetIsOnWithoutNotify(!isOn);
    engine::Transform* parent = transform()->parent();
    toggle->SetGroup(parent ? parent->gameObject()->GetComponentInParent<engine::ToggleGroup>() : nullptr);
    toggle->SetIsOn(isOn);
  }
  const char* name = Menu::TabTypeName(type);
  gameObject()->SetName(name);
  if (icon_) icon_->SetSprite(icon);
  if (icon2_) icon2_->SetSprite(icon);
  if (title_) title_->SetID(name);
  if (title2_) title2_->SetText(name);
  if (animator_) {
    // The tab's look reaches its state at once during start-up, then plays at normal speed.
    animator_->SetSpeed(100);
    Invoke("SetAnimatorNormalSpeed", 1.0, [this] { SetAnimatorNormalSpeed(); });
  }
  if (missNote_) missNote_->Init(body);
}

void MenuTab::SetShow(bool show) {
  if (body_) body_->gameObject()->SetActive(show);
  if (animator_) {
    animator_->SetEnabled(true);
    animator_->SetBool(ShowParameter, show);
  }
  if (show && body_ && body_->menu()) body_->menu()->SetSelectedTab(this);
  // The badge stays on a tab the player is not looking at.
  Invoke("ShowMissNote", 0.5, [this, show] {
    if (missNoteImage_) missNoteImage_->SetEnabled(!show);
  });
}

void MenuTab::SetAnimatorNormalSpeed() {
  if (animator_) animator_->SetSpeed(1);
}

bool MenuTab::IsInteractable() const {
  engine::Vector3 s = transform()->localScale();
  return toggle_ && toggle_->IsInteractable() && (s.x * s.x + s.y * s.y + s.z * s.z) > 1.f / 4096;
}

void MenuTab::OnPointerDown(engine::PointerEventData&) {
  if (animator_) animator_->SetEnabled(false);
}

void MenuTab::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("icon", icon_)("icon2", icon2_)("title", title_)("title2", title2_)("animator", animator_);
  v("missNote", missNote_)("missNoteImage", missNoteImage_);
}

}  // namespace UI::Menu
