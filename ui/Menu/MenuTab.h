// One tab of the bottom menu's strip: a toggle that shows its body while it is on and makes itself the
// menu's selected tab, with an icon, a title and the badge of its body's missed actions.
#pragma once
#include "engine/render/Animator.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBehaviour.h"
#include "foundation/LocalizeText.h"
#include "foundation/MissNote.h"
#include "ui/Menu/Menu.h"

namespace UI::Menu {

class MenuTab : public engine::UIBehaviour, public engine::IPointerDownHandler {
  MV_OBJECT(MenuTab, engine::UIBehaviour, "UI.Menu.MenuTab")
 public:
  static constexpr const char* ShowParameter = "Show";

  void Init(Menu::TabType type, MenuBody* body, bool isOn, engine::NamedAsset* icon);
  // The toggle's listener: shows or hides the body and selects this tab when shown.
  void SetShow(bool show);
  void SetAnimatorNormalSpeed();

  engine::RectTransform* RectTransform() const { return rectTransform(); }
  engine::Toggle* Toggle() const { return toggle_.get(); }
  MenuBody* Body() const { return body_.get(); }
  Menu::TabType Type() const { return type_; }
  engine::Animator* Animator() const { return animator_.get(); }
  // Usable by the player: its toggle is interactable and it is not scaled away (the tutorial hides tabs so).
  bool IsInteractable() const;
  Common::UI::MissNote* missNote() const { return missNote_.get(); }
  engine::Image* missNoteImage() const { return missNoteImage_.get(); }

  void OnPointerDown(engine::PointerEventData& e) override;

  // "icon", "icon2", "title", "title2", "animator", "missNote", "missNoteImage".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::Image> icon_, icon2_;
  engine::Ref<Common::LocalizeText> title_;
  engine::Ref<engine::Text> title2_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<Common::UI::MissNote> missNote_;
  engine::Ref<engine::Image> missNoteImage_;
  engine::Ref<engine::Toggle> toggle_;
  engine::Ref<MenuBody> body_;
  Menu::TabType type_ = Menu::TabType::Elements;
};

}  // namespace UI::Menu
