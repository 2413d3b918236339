// The toast: a self-dismissing message with a translated title and body that drifts, fades in and out
// and shrinks over its duration (5 s by default). Several may show at once: each new one goes under the
// newest (wrapping to the top of its parent when it would leave it at the bottom) and every older one
// drifts away 1.1 times faster. It is a dialog, so the back key closes it when it is on top.
#pragma once
#include <list>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/LocalizeText.h"
#include "foundation/Modal.h"

namespace UI::Modals {

class MessageModal : public Common::UI::Modal<MessageModal> {
  MV_OBJECT(MessageModal, engine::Behaviour, "UI.Modals.MessageModal")
 public:
  // A blank key (empty or white space) hides that text. Null when the template is missing.
  static MessageModal* Show(const std::string& titleKey, const std::string& bodyKey);
  static MessageModal* Show(const std::string& messageId);
  static MessageModal* ShowHardNotEnough();
  static MessageModal* ShowNotAvailable();
  // The toasts that exist, oldest first.
  static std::list<engine::Ref<MessageModal>> messages();

  float messageDuration() const { return messageDuration_; }
  engine::Vector2 appearanceVelocity() const { return appearanceVelocity_; }
  void SetAppearanceVelocity(engine::Vector2 v) { appearanceVelocity_ = v; }
  engine::CanvasGroup* uiBase() const { return uiBase_.get(); }
  engine::RectTransform* uiBaseRectTransform() const { return uiBaseRectTransform_.get(); }
  Common::LocalizeText* messageTitle() const { return messageTitle_.get(); }
  Common::LocalizeText* messageBody() const { return messageBody_.get(); }

  // "messageDuration", "appearanceVelocity", "uiBase", "messageTitle", "messageBody".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Appearance();
  void Pose(float t);

  float messageDuration_ = 5;
  engine::Vector2 appearanceVelocity_;
  engine::Ref<engine::CanvasGroup> uiBase_;
  engine::Ref<Common::LocalizeText> messageTitle_;
  engine::Ref<Common::LocalizeText> messageBody_;
  engine::Ref<engine::RectTransform> uiBaseRectTransform_;
};

}  // namespace UI::Modals
