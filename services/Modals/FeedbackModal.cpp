/*
 * Builds the report dialog, from opening it to handing over the player's text. Show stores the
 * kind of report and the callback on a fresh dialog, and that kind then picks both the localized
 * labels in Redraw and the channel in SendReport. SendReport joins the typed text with
 * AdditionalData, runs the callback if the report was handed over, and hides the dialog.
 */
#include "services/Modals/FeedbackModal.h"

#include "data/Progress.h"
#include "data/UserController.h"
#include "engine/io/Log.h"
#include "foundation/Localizator.h"
#include "services/ReportController.h"

namespace UI::Modals {

// The result is the tail of the localization keys, so Support gives "FeedbackModal_Title_Support";
// changing a string here also changes which translation is looked up.
std::string FeedbackModal::TypeName(ReportType type) {
  switch (type) {
    case ReportType::Feedback:
      return "Feedback";
    case ReportType::Support:
      return "Support";
    default:
      return "None";
  }
}

FeedbackModal* FeedbackModal::Show(ReportType type, std::function<void()> onSuccess) {
  FeedbackModal* dialog = Instantiate();
  if (!dialog) return nullptr;
  dialog->type_ = type;
  dialog->onSuccess_ = std::move(onSuccess);
  Common::Localizator::OnLanguageChanged().AddListener(dialog, [dialog] { dialog->Redraw(); });
  // The labels depend on type_, which is set only after Instantiate returns, so the first draw
  // happens here and not in Awake.
  dialog->Redraw();
  return dialog;
}

void FeedbackModal::Awake() {
  AnimatedModal::Awake();
  if (sendButton_) sendButton_->onClick().AddListener([this] { SendReport(); }, this);
  if (closeButton_) closeButton_->onClick().AddListener([this] { Hide(); }, this);
}

void FeedbackModal::Redraw() {
  if (title_) title_->SetID(TitleKey());
  if (inputField_) inputField_->SetID(InputFieldKey());
}

std::string FeedbackModal::AdditionalData() {
  std::string id;
  if (Data::UserController* users = Data::UserController::Instance())
    if (auto info = users->UserInfo())
      if (auto value = info->Id()) id = *value;
  std::string slot;
  // A missing user, id or progress leaves its part empty but keeps the line breaks; with none of
  // them the result is "userid=" and two line breaks.
  if (Data::Progress* progress = Data::Progress::Instance()) slot = progress->GetGlobalSlotAsJson();
  return "userid=" + id + "\n" + slot + "\n";
}

bool FeedbackModal::SendReport() {
  // The hiding check stops a second click during the closing animation from sending the same text
  // twice.
  if (IsHiding() || !reportText_ || reportText_->text().empty()) return false;
  const std::string message = reportText_->text();
  bool handedOver = false;
  switch (type_) {
    case ReportType::Support:
      handedOver = Services::ReportController::ContactSupport(message, AdditionalData());
      break;
    case ReportType::Feedback:
      handedOver = Services::ReportController::SendFeedback(message, AdditionalData());
      break;
    default:
      break;
  }
  if (!handedOver) engine::Log::Warning("FeedbackModal: the report was not handed to the system");
  // Only a report that left counts as one (the rating dialog marks the game rated on it).
  if (handedOver && onSuccess_) onSuccess_();
  Hide();
  return handedOver;
}

void FeedbackModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("title", title_)("inputField", inputField_)("reportText", reportText_)("sendButton", sendButton_);
  v("closeButton", closeButton_);
}

}  // namespace UI::Modals
