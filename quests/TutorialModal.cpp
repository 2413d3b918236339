/*
 * Opens a scenario's dialog from its template and lets the scenario fill it through chained calls,
 * each setter returning the same dialog. Values are matched to the template's texts and controls
 * by position.
 */
#include "quests/TutorialModal.h"

#include <algorithm>

#include "engine/core/Resources.h"
#include "engine/io/Log.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeText.h"

namespace UI::Modals {

TutorialModal* TutorialModal::Show(const std::string& modalId, std::function<void()> onHide) {
  const std::string path = folder + modalId;
  auto* tmpl = engine::Resources::Load<engine::GameObject>(path);
  // Checked before instantiating, so a missing template ends in null, which callers must test
  // before chaining.
  if (!tmpl || !tmpl->GetComponent<TutorialModal>()) {
    engine::Log::Warning("TutorialModal: there is no dialog at " + path);
    return nullptr;
  }
  TutorialModal* dialog = Instantiate(path);
  if (dialog) dialog->onHide_ = std::move(onHide);
  return dialog;
}

TutorialModal* TutorialModal::SetText(const std::vector<std::string>& texts) {
  // Three strings for two labels set two and drop the third; with fewer strings the remaining
  // labels keep their text.
  for (size_t i = 0; i < std::min(texts.size(), texts_.size()); ++i)
    if (texts_[i]) texts_[i]->SetText(texts[i]);
  return this;
}

TutorialModal* TutorialModal::SetTextLocalized(const std::vector<std::string>& keys) {
  std::vector<std::string> texts;
  for (const std::string& key : keys)
    texts.push_back(Common::LocalizeText::FirstLetterToUpper(Common::Localizator::s(key)));
  return SetText(texts);
}

TutorialModal* TutorialModal::SetInteractable(const std::vector<bool>& flags) {
  for (size_t i = 0; i < std::min(flags.size(), selectables_.size()); ++i)
    if (selectables_[i]) selectables_[i]->SetInteractable(flags[i]);
  return this;
}

void TutorialModal::OnWillHide() {
  // Moved into a local first, so the action outlives the dialog should it bring about its
  // destruction.
  if (auto action = std::move(onHide_)) action();
}

void TutorialModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("texts", texts_)("selectables", selectables_);
}

}  // namespace UI::Modals
