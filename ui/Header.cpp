/*
 * Sends taps on the money and star buttons to menu tabs and tells callers where a reward should
 * land. Awake binds the serialized buttons, while RegisterCalls offers the same handlers by name
 * to scene files. The three button taps go through SelectWhenIdle; ShowSettings goes through a
 * hook on UIController instead.
 */
#include "ui/Header.h"

#include "engine/io/Log.h"
#include "engine/ui/UIEvent.h"
#include "foundation/Modal.h"
#include "ui/Menu/Menu.h"
#include "ui/UIController.h"

namespace UI {

namespace {
void SelectWhenIdle(Menu::Menu::TabType tab) {
  // An open dialog swallows the tap, so the tab behind it does not change.
  if (!Common::UI::Modal<>::Stack().empty()) return;
  // Neither the controller nor its menu has to exist yet; a tap then does nothing.
  UIController* ui = UIController::IsInstanced() ? UIController::Instance() : nullptr;
  if (Menu::Menu* menu = ui ? ui->menu() : nullptr) menu->SelectTab(tab);
}
}  // namespace

engine::RectTransform* Header::GetPlace(Common::Pledge pledge) const {
  engine::RectTransform* place = nullptr;
  switch (pledge) {
    case Common::Pledge::Star:
      place = placeStar_.get();
      break;
    case Common::Pledge::Hard:
      place = placeHard_.get();
      break;
    case Common::Pledge::Soft:
      place = placeSoft_.get();
      break;
    default:
      break;
  }
  // Also covers a known pledge whose place was left unset: with no placeStar_, Star gives the
  // header's own transform.
  return place ? place : rectTransform();
}

void Header::ShakeSoftFlow() {
  if (shakerSoft_) shakerSoft_->Play();
  if (shakerSoftFlow_) shakerSoftFlow_->Play();
}

void Header::ShowSettings() {
  // The hook lets the settings open without this class naming the dialog; with no hook set, the
  // tap is just logged.
  if (UIController::hooks().settings)
    UIController::hooks().settings();
  else
    engine::Log::Info("SettingsModal is not available in this build");
}

void Header::OnClickSoft() { SelectWhenIdle(Menu::Menu::TabType::Shop); }
void Header::OnClickHard() { SelectWhenIdle(Menu::Menu::TabType::Shop); }
void Header::OnClickStar() { SelectWhenIdle(Menu::Menu::TabType::Collection); }

void Header::RegisterCalls() {
  using engine::UICallArgument;
  engine::UICalls::Register<Header>("OnClickSoft", [](Header& h, const UICallArgument&) { h.OnClickSoft(); });
  engine::UICalls::Register<Header>("OnClickHard", [](Header& h, const UICallArgument&) { h.OnClickHard(); });
  engine::UICalls::Register<Header>("OnClickStar", [](Header& h, const UICallArgument&) { h.OnClickStar(); });
  engine::UICalls::Register<Header>("ShowSettings",
                                    [](Header& h, const UICallArgument&) { h.ShowSettings(); });
}

void Header::Awake() {
  // A button left unset is skipped; its handler can still be reached by its registered name.
  if (buttonSoft_) buttonSoft_->onClick().AddListener([this] { OnClickSoft(); }, this);
  if (buttonHard_) buttonHard_->onClick().AddListener([this] { OnClickHard(); }, this);
  if (buttonStar_) buttonStar_->onClick().AddListener([this] { OnClickStar(); }, this);
}

void Header::Fields(engine::FieldVisitor& v) {
  engine::UIBehaviour::Fields(v);
  v("buttonSoft", buttonSoft_)("buttonHard", buttonHard_)("buttonStar", buttonStar_);
  v("placeSoft", placeSoft_)("placeHard", placeHard_)("placeStar", placeStar_)("shakerSoft", shakerSoft_)(
      "shakerSoftFlow", shakerSoftFlow_);
}

}  // namespace UI
