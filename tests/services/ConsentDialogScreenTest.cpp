/*
 * Walks the consent pages by tapping the buttons of the shipped templates and checks the record
 * left in player prefs. Assets, the country setting and, where a test needs one, an earlier record
 * go in first; StartKit then creates the plugin and runs one frame, after which Dialog() finds the
 * open dialog. Taps lead from page to page until the plugin reports that it is inited. Stored()
 * then parses the prefs afresh, so it shows what was really saved and not what the dialog holds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/ui/Text.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinConsentDialogData.h"
#include "services/KelvorinDialog.h"
#include "services/KelvorinPlugin.h"
#include "tests/support/ScreenTest.h"

namespace {

using Kelvorin::KelvorinConsentDialog;
using Kelvorin::KelvorinConsentDialogData;

// A player under the law (SIM country DE) goes through the consent pages with a finger on the game's
// own templates.
class ConsentDialogScreenTest : public mvtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* asset : {"Resources/GDPR/ConsentDialog.json", "Resources/GDPR/KelvorinDialog.json"})
      CopyShippedAsset(asset);
    engine::Settings::Set("KelvorinSimCountry", "DE");
  }
  // Whatever the plugin should see must be in place before this call, because the one frame run
  // here is enough to bring the dialog up.
  Kelvorin::KelvorinPlugin* StartKit() {
    auto* kit = engine::GameObject::Create("KelvorinPlugin")->AddComponent<Kelvorin::KelvorinPlugin>();
    Step(frame);
    return kit;
  }
  KelvorinConsentDialog* Dialog() { return engine::FindObjectOfType<KelvorinConsentDialog>(); }
  // A null page or an unknown name gives null.
  engine::GameObject* OnPage(engine::GameObject* page, const std::string& name) {
    auto* t = page ? page->transform()->Find(name) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  std::string TextOf(engine::GameObject* page, const std::string& name) {
    auto* go = OnPage(page, name);
    auto* text = go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text() : "<none>";
  }
  std::optional<KelvorinConsentDialogData> Stored() {
    return KelvorinConsentDialogData::FromJson(
        engine::PlayerPrefs::GetString(KelvorinConsentDialogData::PREFS_KEY));
  }
};

TEST_F(ConsentDialogScreenTest, ThePlayerAcceptsThePolicyAndAllowsPersonalisedAdverts) {
  Kelvorin::KelvorinPlugin* kit = StartKit();
  KelvorinConsentDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  engine::GameObject* policy = dialog->PolicyPage();
  ASSERT_TRUE(policy->activeInHierarchy());
  EXPECT_EQ(TextOf(policy, "Title"), "Consent and privacy");
  EXPECT_EQ(TextOf(policy, "AcceptButton"), "ACCEPT");

  // The policy link opens the policy; the page stays.
  engine::Settings::Set("KelvorinPolicyUrl", "https://policies.mirthvale.test/privacy");
  // The address was set with the page already open, so the link has to read the setting as late as
  // the tap.
  ASSERT_TRUE(Tap(OnPage(policy, "PolicyLink")));
  EXPECT_EQ(engine::Application::openedUrls().back(), "https://policies.mirthvale.test/privacy");
  EXPECT_TRUE(policy->activeInHierarchy());

  ASSERT_TRUE(Tap(OnPage(policy, "AcceptButton")));
  engine::GameObject* personalization = dialog->PersonalizationPage();
  ASSERT_NE(personalization, nullptr);
  EXPECT_FALSE(policy->activeInHierarchy());
  ASSERT_TRUE(personalization->activeInHierarchy());
  EXPECT_EQ(TextOf(personalization, "AllowButton"), "ALLOW");
  ASSERT_TRUE(Tap(OnPage(personalization, "AllowButton")));
  Step(frame);

  EXPECT_TRUE(kit->IsInited());
  EXPECT_EQ(Dialog(), nullptr);
  auto record = Stored();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->ShowPersonalized);
  EXPECT_TRUE(record->UnderLaw);
  EXPECT_EQ(record->Country, "DE");
}

TEST_F(ConsentDialogScreenTest, TheDelayedDenyCanBeTappedOnlyOnceItShows) {
  // The delayed variant is the second page; a stored policy answer opens it at once.
  engine::PlayerPrefs::SetString(
      KelvorinConsentDialogData::PREFS_KEY,
      R"({"AskState":1,"ShowPersonalized":false,"UnderLaw":true,"UserAge":0,"Country":"DE"})");
  std::string tpl = ShippedAsset("Resources/GDPR/ConsentDialog.json");
  const std::string both = "\"personalizationDialogs\": [\n          20,\n          30\n        ]";
  // The match is on exact text, line breaks and spaces included. If the template is laid out
  // differently, nothing is found and the next check stops the test before the replacement.
  auto at = tpl.find(both);
  ASSERT_NE(at, std::string::npos);
  // With 30 as the sole entry there is no choice left between 20 and 30, and the page with
  // TapToDeny has to come.
  tpl.replace(at, both.size(), "\"personalizationDialogs\": [30]");
  WriteAsset("Resources/GDPR/ConsentDialog.json", tpl);

  Kelvorin::KelvorinPlugin* kit = StartKit();
  engine::GameObject* page = Dialog()->PersonalizationPage();
  ASSERT_TRUE(page && page->activeInHierarchy());
  engine::GameObject* deny = OnPage(page, "TapToDeny");
  ASSERT_NE(deny, nullptr);
  EXPECT_FALSE(deny->activeInHierarchy());
  // Being hidden and being out of a finger's reach are checked apart: the button must not take a
  // tap before it shows.
  EXPECT_FALSE(Reachable(deny));

  for (int i = 0; i < 200; ++i) Step(frame);  // past the page's 3 s
  ASSERT_TRUE(deny->activeInHierarchy());
  ASSERT_TRUE(Tap(deny));
  Step(frame);
  EXPECT_TRUE(kit->IsInited());
  ASSERT_TRUE(Stored());
  EXPECT_FALSE(Stored()->ShowPersonalized);

  // A later change asks for a restart; OK closes the box.
  kit->ResetConsent();
  engine::GameObject* again = Dialog()->PersonalizationPage();
  for (int i = 0; i < 200; ++i) Step(frame);
  // The stored answer is a denial, so allowing now reverses it, and that change is what the box
  // below reports.
  ASSERT_TRUE(Tap(OnPage(again, "AllowButton")));
  Step(frame);
  auto* box = engine::FindObjectOfType<Kelvorin::KelvorinDialog>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->header->text(), "Consent was changed");
  auto* ok = box->gameObject()->transform()->Find("Panel/Button");
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(Tap(ok->gameObject()));
  Step(frame);
  EXPECT_EQ(engine::FindObjectOfType<Kelvorin::KelvorinDialog>(), nullptr);
}

}  // namespace
