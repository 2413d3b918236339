// The yes/no question: a dialog assembled by chained calls. It opens with both buttons, the title and the
// body hidden; each call shows what it configures. Either button closes the dialog (an action added later
// runs after the hide began). Show answers a chain that stays safe without a template: its calls then do
// nothing.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "foundation/AnimatedModal.h"
#include "foundation/LocalizeText.h"

namespace UI::Modals {

class QuestionMessageModal : public Common::UI::AnimatedModal<QuestionMessageModal> {
  MV_OBJECT(QuestionMessageModal, engine::Behaviour, "UI.Modals.QuestionMessageModal")
 public:
  class Chain {
   public:
    explicit Chain(QuestionMessageModal* dialog) : dialog_(dialog) {}
    Chain& SetTitleId(const std::string& key);
    Chain& SetBodyId(const std::string& key);
    Chain& SetTextIdYes(const std::string& key);
    Chain& SetTextIdNo(const std::string& key);
    Chain& ListenYes(std::function<void()> action);
    Chain& ListenNo(std::function<void()> action);
    // The dialog, or null when there was no template (or it is gone).
    QuestionMessageModal* dialog() const { return dialog_.get(); }

   private:
    engine::Ref<QuestionMessageModal> dialog_;
  };

  static Chain Show();

  engine::Button* yesButton() const { return yesButton_.get(); }
  engine::Button* noButton() const { return noButton_.get(); }

  // "yesButton", "noButton", "yesButtonText", "noButtonText", "messageTitle", "messageBody".
  void Fields(engine::FieldVisitor& v) override;

 private:
  static void ShowText(Common::LocalizeText* text, const std::string& key);
  static void Listen(engine::Button* button, std::function<void()> action);

  engine::Ref<engine::Button> yesButton_, noButton_;
  engine::Ref<Common::LocalizeText> yesButtonText_, noButtonText_, messageTitle_, messageBody_;
};

}  // namespace UI::Modals
