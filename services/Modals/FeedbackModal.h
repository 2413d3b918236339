// The player's message to the makers: a text field and a send button; the text goes out through the issue
// reporter as a mail draft with the player's id and the saved progress attached. One dialog per call; an
// empty text sends nothing and keeps the dialog open. The caller's callback runs only when the report was
// handed to the system, so "write to us" counts only a report that really left.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "foundation/AnimatedModal.h"
#include "foundation/LocalizeText.h"

namespace UI::Modals {

class FeedbackModal : public Common::UI::AnimatedModal<FeedbackModal> {
  MV_OBJECT(FeedbackModal, engine::Behaviour, "UI.Modals.FeedbackModal")
 public:
  enum class ReportType { None = 0, Feedback = 1, Support = 2 };

  static FeedbackModal* Show(ReportType type, std::function<void()> onSuccess = {});
  static std::string TypeName(ReportType type);
  std::string TitleKey() const { return "FeedbackModal_Title_" + TypeName(type_); }
  std::string InputFieldKey() const { return "FeedbackModal_InputField_" + TypeName(type_); }

  // The send button's action. False when nothing was sent.
  bool SendReport();
  // The data attached to a report: "userid={0}\n", the global slot's document and a line break.
  static std::string AdditionalData();
  void DestroySelf() { engine::Destroy(gameObject()); }

  ReportType Type() const { return type_; }
  engine::InputField* ReportField() const { return reportText_.get(); }
  engine::Button* SendButton() const { return sendButton_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }

  // "title", "inputField", "reportText" (the field the player types in), "sendButton", "closeButton".
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  void Redraw();

  engine::Ref<Common::LocalizeText> title_, inputField_;
  engine::Ref<engine::InputField> reportText_;
  engine::Ref<engine::Button> sendButton_, closeButton_;
  ReportType type_ = ReportType::None;
  std::function<void()> onSuccess_;
};

}  // namespace UI::Modals
