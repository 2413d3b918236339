// A UI text bound to a translation key: it shows the key's translation, case-adjusted and formatted
// with its arguments, and renders again whenever the language changes while it is enabled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "foundation/Event.h"

namespace Common {

class LocalizeText : public engine::Behaviour {
  MV_OBJECT(LocalizeText, engine::Behaviour, "Common.LocalizeText")
 public:
  enum class CaseType : int32_t { Normal = 0, UpperCase = 1, Capitalize = 2, LowerCase = 3, TitleCase = 4 };

  // Shown when the key's translation is empty (an empty key or an empty cell).
  static constexpr const char* EmptyText = ">_<";

  const std::string& ID() const { return id_; }
  void SetID(std::string id);
  const std::vector<std::string>& Arguments() const { return arguments_; }
  void SetArguments(std::vector<std::string> arguments);
  CaseType Letters() const { return letters_; }
  void SetLetters(CaseType letters);
  // Stores the argument at the index, growing the list with empty ones as needed; renders unless silent.
  void SetArgument(int index, std::string value, bool silent = false);

  // Renders into the text component (found on this object when not set); nothing without one.
  void UpdateText();
  EventOf<LocalizeText> OnLocalized;

  engine::Text* Target() const { return text_.get(); }
  void SetTarget(engine::Text* text) { text_ = text; }

  // Empty stays empty; otherwise the first character upper-cased and the rest kept.
  static std::string FirstLetterToUpper(const std::string& text);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string ApplyLetters(const std::string& text) const;

  engine::Ref<engine::Text> text_;
  std::string id_;
  std::vector<std::string> arguments_;
  CaseType letters_ = CaseType::Normal;
  ListenerId languageListener_ = 0;
};

}  // namespace Common
