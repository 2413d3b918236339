/*
 * Renders a translated string into a Text component through one path, UpdateText: look up, replace
 * if empty, adjust case, format, show, notify. The setters store a value and run that path,
 * enabled or not. The language listener exists only between OnEnable and OnDisable.
 */
#include "foundation/LocalizeText.h"

#include "engine/io/Log.h"
#include "foundation/CompositeFormat.h"
#include "foundation/Localizator.h"
#include "foundation/TextCase.h"

namespace Common {

void LocalizeText::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("Text", text_)("ID", id_)("Arguments", arguments_)("Letters", letters_);
}

void LocalizeText::OnEnable() {
  languageListener_ = Localizator::OnLanguageChanged().AddListener(this, [this] { UpdateText(); });
  // Catches up with any language change that happened while the component was disabled.
  UpdateText();
}

void LocalizeText::OnDisable() {
  Localizator::OnLanguageChanged().RemoveListener(languageListener_);
  languageListener_ = 0;
}

void LocalizeText::SetID(std::string id) {
  id_ = std::move(id);
  UpdateText();
}

void LocalizeText::SetArguments(std::vector<std::string> arguments) {
  arguments_ = std::move(arguments);
  UpdateText();
}

void LocalizeText::SetLetters(CaseType letters) {
  letters_ = letters;
  UpdateText();
}

void LocalizeText::SetArgument(int index, std::string value, bool silent) {
  if (index < 0) {
    engine::Log::Error(
        engine::Format("LocalizeText: argument index {0} is negative (key \"{1}\")", index, id_));
    return;
  }
  // Setting index 2 on an empty list leaves two empty strings before the value. To set several
  // arguments with one render, pass silent for all but the last.
  if (static_cast<size_t>(index) >= arguments_.size()) arguments_.resize(static_cast<size_t>(index) + 1);
  arguments_[static_cast<size_t>(index)] = std::move(value);
  if (!silent) UpdateText();
}

std::string LocalizeText::FirstLetterToUpper(const std::string& text) { return TextCase::FirstToUpper(text); }

std::string LocalizeText::ApplyLetters(const std::string& text) const {
  switch (letters_) {
    case CaseType::UpperCase:
      return TextCase::ToUpper(text);
    case CaseType::Capitalize:
      return FirstLetterToUpper(text);
    case CaseType::LowerCase:
      return TextCase::ToLower(text);
    case CaseType::TitleCase:
      return TextCase::ToTitleCase(text);
    case CaseType::Normal:
      break;
  }
  return text;
}

void LocalizeText::UpdateText() {
  if (!text_) text_ = GetComponent<engine::Text>();
  if (!text_) return;
  std::string text = Localizator::s(id_);
  if (text.empty()) text = EmptyText;
  // Case is applied before formatting, so arguments keep their own: "{0} coins" in upper case with
  // "five" shows "five COINS".
  text = ApplyLetters(text);
  // Without arguments the text is not treated as a format, so braces in it appear as written.
  if (!arguments_.empty()) {
    std::string formatted, error;
    if (CompositeFormat::TryFormat(text, arguments_, formatted, error)) {
      text = std::move(formatted);
    } else {
      engine::Log::Error(
          engine::Format("LocalizeText: {0} Text \"{1}\" of key \"{2}\" on {3} is shown unformatted.", error,
                         text, id_, gameObject()->name()));
    }
  }
  text_->SetText(text);
  // Raised after each render, even when the text is unchanged or formatting failed, but not when
  // there is no Text component.
  OnLocalized.Invoke();
}

}  // namespace Common
