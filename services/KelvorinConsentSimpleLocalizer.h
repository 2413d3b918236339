// Puts the consent pages' texts into the device's language: when enabled, a text whose language has a set
// gets that set's text for its `id` (upper-cased when `Uppercase`, the rich-text tags left as they are);
// other languages keep the template's (English) text.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "foundation/SystemLanguage.h"

namespace Kelvorin {

class KelvorinConsentSimpleLocalizer : public engine::Behaviour {
  MV_OBJECT(KelvorinConsentSimpleLocalizer, engine::Behaviour, "Kelvorin.KelvorinConsentSimpleLocalizer")
 public:
  enum class MessageCode : int32_t {
    ConsentNotice = 0,
    IfYouWantToSee = 1,
    CheckOut = 2,
    Allow = 3,
    Deny = 4,
    TapToDeny = 5,
    PrivacyPolicy = 6,
    PleaseRead = 7,
    Accept = 8,
  };
  static constexpr int messageCount = 9;
  using Texts = std::array<const char*, messageCount>;
  static const std::map<Common::SystemLanguage, Texts>& localizations();

  // The text of `id` in `language`; none when the language has no set or the id is outside it.
  static const char* Find(Common::SystemLanguage language, MessageCode id);
  // Upper case outside rich-text tags ("<color=#3284FF>" stays as it is).
  static std::string UpperOutsideTags(const std::string& text);

  MessageCode id = MessageCode::ConsentNotice;
  bool Uppercase = false;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
};

}  // namespace Kelvorin
