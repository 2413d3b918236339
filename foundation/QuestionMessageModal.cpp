/*
 * Builds a question dialog through a chain of calls. Show creates the dialog, wires both buttons
 * to close it and hides the buttons, title and body; the chain's calls then reveal the parts they
 * fill, so a part that is never mentioned stays hidden. Every chain call checks that the dialog
 * exists and returns the chain, so callers need no checks of their own.
 */
#include "foundation/QuestionMessageModal.h"

namespace UI::Modals {
namespace {
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

QuestionMessageModal::Chain QuestionMessageModal::Show() {
  QuestionMessageModal* dialog = Instantiate();
  // A chain around null is still usable: its calls skip their work, and the actions given to it
  // are dropped.
  if (!dialog) return Chain(nullptr);
  engine::Ref<QuestionMessageModal> self(dialog);
  for (engine::Button* b : {dialog->yesButton(), dialog->noButton()})
    if (b)
      b->onClick().AddListener(
          [self] {
            // The captured reference is tested at click time, since the dialog may be gone by
            // then. This listener is added before those of ListenYes and ListenNo, so a button
            // closes the dialog even without an action.
            if (self) self->Hide();
          },
          dialog);
  SetActive(dialog->yesButton_.get(), false);
  SetActive(dialog->noButton_.get(), false);
  SetActive(dialog->messageTitle_.get(), false);
  SetActive(dialog->messageBody_.get(), false);
  return Chain(dialog);
}

void QuestionMessageModal::ShowText(Common::LocalizeText* text, const std::string& key) {
  if (!text) return;
  text->gameObject()->SetActive(true);
  text->SetID(key);
  text->UpdateText();
}

void QuestionMessageModal::Listen(engine::Button* button, std::function<void()> action) {
  if (!button) return;
  // The button is shown even for an empty action, which makes it a plain close button.
  SetActive(button, true);
  // Listeners add up: a second call on the same button keeps the first action too.
  if (action) button->onClick().AddListener(std::move(action));
}

QuestionMessageModal::Chain& QuestionMessageModal::Chain::SetTitleId(const std::string& key) {
  if (auto* d = dialog()) ShowText(d->messageTitle_.get(), key);
  return *this;
}
QuestionMessageModal::Chain& QuestionMessageModal::Chain::SetBodyId(const std::string& key) {
  if (auto* d = dialog()) ShowText(d->messageBody_.get(), key);
  return *this;
}
QuestionMessageModal::Chain& QuestionMessageModal::Chain::SetTextIdYes(const std::string& key) {
  if (auto* d = dialog()) {
    // Giving a button its text is enough to show it; ListenYes is needed just for an action beyond
    // closing.
    SetActive(d->yesButton_.get(), true);
    ShowText(d->yesButtonText_.get(), key);
  }
  return *this;
}
QuestionMessageModal::Chain& QuestionMessageModal::Chain::SetTextIdNo(const std::string& key) {
  if (auto* d = dialog()) {
    SetActive(d->noButton_.get(), true);
    ShowText(d->noButtonText_.get(), key);
  }
  return *this;
}
QuestionMessageModal::Chain& QuestionMessageModal::Chain::ListenYes(std::function<void()> action) {
  if (auto* d = dialog()) Listen(d->yesButton_.get(), std::move(action));
  return *this;
}
QuestionMessageModal::Chain& QuestionMessageModal::Chain::ListenNo(std::function<void()> action) {
  if (auto* d = dialog()) Listen(d->noButton_.get(), std::move(action));
  return *this;
}

void QuestionMessageModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("yesButton", yesButton_)("noButton", noButton_)("yesButtonText", yesButtonText_)(
      "noButtonText", noButtonText_)("messageTitle", messageTitle_)("messageBody", messageBody_);
}

}  // namespace UI::Modals
