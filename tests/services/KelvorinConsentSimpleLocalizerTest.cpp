/*
 * Reads the consent texts in two ways: directly from the table through localizations() and Find,
 * and through a localizer component whose effect on a neighbouring Text is read back. The second
 * way depends on order, since the device language has to be in place, and the id and upper-case
 * flag set, before the label's object turns active.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Application.h"
#include "engine/ui/Text.h"
#include "services/KelvorinConsentSimpleLocalizer.h"
#include "tests/support/World.h"

namespace {

using Common::SystemLanguage;
using Localizer = Kelvorin::KelvorinConsentSimpleLocalizer;
using Code = Localizer::MessageCode;

class KelvorinConsentSimpleLocalizerTest : public mvtest::WorldTest {};

TEST_F(KelvorinConsentSimpleLocalizerTest, ThirteenLanguagesWithNineTextsEachAndThePolicyWordsInColour) {
  const auto& sets = Localizer::localizations();
  EXPECT_EQ(sets.size(), 13u);
  for (auto language :
       {SystemLanguage::Russian, SystemLanguage::French, SystemLanguage::Polish, SystemLanguage::German,
        SystemLanguage::Spanish, SystemLanguage::Italian, SystemLanguage::Portuguese,
        SystemLanguage::Romanian, SystemLanguage::Hungarian, SystemLanguage::Czech, SystemLanguage::Dutch,
        SystemLanguage::Danish, SystemLanguage::Swedish}) {
    ASSERT_TRUE(sets.count(language)) << static_cast<int>(language);
    for (int i = 0; i < Localizer::messageCount; ++i) EXPECT_STRNE(sets.at(language)[i], "");
    for (Code c : {Code::CheckOut, Code::PleaseRead})
      EXPECT_NE(std::string(Localizer::Find(language, c)).find("<color=#3284FF>"), std::string::npos);
  }
  EXPECT_STREQ(Localizer::Find(SystemLanguage::German, Code::ConsentNotice), "Zustimmung und Datenschutz");
  EXPECT_STREQ(Localizer::Find(SystemLanguage::German, Code::Accept), "Akzeptieren");
  EXPECT_EQ(Localizer::Find(SystemLanguage::English, Code::Accept), nullptr);
  // Both misses answer null rather than an empty text: a language without a set, and code 9, one
  // past the nine texts numbered 0 to 8.
  EXPECT_EQ(Localizer::Find(SystemLanguage::German, static_cast<Code>(9)), nullptr);
}

TEST_F(KelvorinConsentSimpleLocalizerTest, ReplacesTheTemplatesTextInTheDevicesLanguage) {
  // The second row pins what upper-casing leaves alone: the words between the tags change,
  // two-byte letters included, while "<color=" and "</color>" stay as they are.
  struct Case {
    const char* language;
    Code id;
    bool upper;
    const char* expected;
  } cases[] = {
      {"German", Code::Allow, true, "ERMÖGLICHEN"},
      {"German", Code::PleaseRead, true,
       "BITTE LESEN SIE UNSERE <color=#3284FF>DATENSCHUTZERKLÄRUNG AKZEPTIEREN</color>."},
      {"Russian", Code::Deny, false, "Запретить"},
      {"English", Code::Deny, false, "Deny"},  // no set: the template's text stays
  };
  for (const auto& c : cases) {
    engine::Application::info().systemLanguage = c.language;
    auto* go = engine::GameObject::Create("Label");
    // Inactive while it is put together, so that activation finds the text, id and flag already
    // set.
    go->SetActive(false);
    go->AddComponent<engine::Text>()->SetText("Deny");
    auto* localizer = go->AddComponent<Localizer>();
    localizer->id = c.id;
    localizer->Uppercase = c.upper;
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<engine::Text>()->text(), c.expected) << c.language;
  }
}

}  // namespace
