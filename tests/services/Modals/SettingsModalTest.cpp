// The settings dialog on the screen: one button per language with the current one not tappable, every
// switch reaching its owner's stored setting, the vibration switch only on phones, support, reset and the
// version.
#include "services/Modals/SettingsModal.h"

#include <gtest/gtest.h>

#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/ui/Text.h"
#include "foundation/Localizator.h"
#include "foundation/MessageModal.h"
#include "gameplay/AudioController.h"
#include "gameplay/Vibrator.h"
#include "platform/VibratorService.h"
#include "services/Modals/FeedbackModal.h"
#include "services/NotificationsController.h"
#include "tests/support/DialogScreen.h"

namespace {

using Common::SystemLanguage;
using UI::Modals::SettingsModal;

class SettingsModalTest : public mvtest::DialogScreen {
 protected:
  // The platform lives in process-wide application info, so the value the phone test sets is put
  // back here. Otherwise a later test in the same run would still look like a phone and see the
  // vibration switch.
  void TearDown() override {
    engine::Application::info().platform = engine::RuntimePlatform::LinuxPlayer;
    DialogScreen::TearDown();
  }
  // Settling before the return lets the dialog finish appearing, so callers can read its texts and
  // tap its buttons at once. The pointer is handed on unchecked, which is why each test asserts on
  // it first.
  SettingsModal* Open() {
    SettingsModal* dialog = SettingsModal::Show();
    Settle();
    return dialog;
  }
  std::string TitleText(SettingsModal* d) {
    return Under(d, "Window/Title")->GetComponent<engine::Text>()->text();
  }
};

// Runs one language change through an open dialog. English starts as the current language with its
// button locked, a tap on Russian swaps the two locks, and the texts change without the dialog
// being reopened.
TEST_F(SettingsModalTest, TheCurrentLanguagesButtonCannotBeTappedAndAnotherRedrawsEveryText) {
  // The language is static state, so the English texts expected below hold only if it is set
  // before the dialog is built.
  Common::Localizator::SetLanguage(SystemLanguage::English);
  SettingsModal* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SettingsModal::Show(), dialog);  // one at a time
  engine::Button* english = dialog->LanguageButton(SystemLanguage::English);
  engine::Button* russian = dialog->LanguageButton(SystemLanguage::Russian);
  ASSERT_NE(english, nullptr);
  ASSERT_NE(russian, nullptr);
  EXPECT_EQ(english->gameObject()->name(), "Language English");
  EXPECT_EQ(russian->gameObject()->name(), "Language Russian");
  // Each language names itself, first letter capitalised.
  EXPECT_EQ(english->GetComponentInChildren<engine::Text>()->text(), "English");
  EXPECT_EQ(russian->GetComponentInChildren<engine::Text>()->text(), "Русский");
  EXPECT_FALSE(english->interactable());
  EXPECT_TRUE(russian->interactable());
  EXPECT_EQ(TitleText(dialog), "Settings");

  // Asserted, because if the tap did not land, every check after it would be testing an unchanged
  // dialog.
  ASSERT_TRUE(Tap(russian->gameObject()));
  Step();
  EXPECT_EQ(Common::Localizator::Language(), SystemLanguage::Russian);
  EXPECT_TRUE(english->interactable());
  EXPECT_FALSE(russian->interactable());
  EXPECT_EQ(TitleText(dialog), "Настройки");
  // A label deep inside a row is checked as well as the title, so a redraw that reached only the
  // heading would fail here.
  EXPECT_EQ(Under(dialog, "Window/Sound/Label")->GetComponent<engine::Text>()->text(), "Звук");
  EXPECT_EQ(dialog->VersionText()->text(), "v " + engine::Application::info().version);
  // The chosen language outlasts the dialog, so English is restored for whatever runs next.
  Common::Localizator::SetLanguage(SystemLanguage::English);
}

TEST_F(SettingsModalTest, EachSwitchShowsAndSetsItsOwnersSetting) {
  // Music starts off while sound and notifications are on. With the three not all alike, a switch
  // that showed another owner's setting could be noticed.
  Gameplay::AudioController::SetMusicEnabled(false);
  SettingsModal* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->SoundsToggle()->isOn());
  EXPECT_FALSE(dialog->MusicToggle()->isOn());
  EXPECT_TRUE(dialog->NotificationsToggle()->isOn());
  // Not a phone: no vibration switch.
  EXPECT_FALSE(dialog->VibrationToggle()->gameObject()->activeInHierarchy());

  // Each tap flips one switch, so on, off, on becomes off, on, off, which the owners must then
  // report.
  ASSERT_TRUE(Tap(dialog->SoundsToggle()->gameObject()));
  ASSERT_TRUE(Tap(dialog->MusicToggle()->gameObject()));
  ASSERT_TRUE(Tap(dialog->NotificationsToggle()->gameObject()));
  EXPECT_FALSE(Gameplay::AudioController::SoundEnabled());
  EXPECT_TRUE(Gameplay::AudioController::MusicEnabled());
  EXPECT_FALSE(Services::NotificationsController::IsEnabled());
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Gameplay::AudioController::KeySound, -1), 0);
  // A dialog opened later shows what was stored.
  dialog->Hide();
  // Show returns the dialog that is already open, so the first one must be gone before Open is
  // called again, or the checks below would read the old switches instead of the stored values.
  Settle();
  dialog = Open();
  EXPECT_FALSE(dialog->SoundsToggle()->isOn());
  EXPECT_TRUE(dialog->MusicToggle()->isOn());
  EXPECT_FALSE(dialog->NotificationsToggle()->isOn());
}

TEST_F(SettingsModalTest, OnAPhoneTheVibrationSwitchShowsAndTurningItOnBuzzesOnce) {
  // The platform, the vibration service and the stored switch are all prepared before the dialog
  // opens, since it is then that the switch's visibility and position are read.
  engine::Application::info().platform = engine::RuntimePlatform::Android;
  engine::Settings::Set("AndroidSdkLevel", "30");
  Platform::VibratorService& phone = Platform::VibratorService::Install({true, true});
  Gameplay::Vibrator::SetIsEnabled(false);
  SettingsModal* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->VibrationToggle()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(dialog->VibrationToggle()->isOn());
  // Drops anything requested so far, so the count of 1 below belongs to the tap alone.
  phone.ClearRequests();
  ASSERT_TRUE(Tap(dialog->VibrationToggle()->gameObject()));
  EXPECT_TRUE(Gameplay::Vibrator::IsEnabled());
  EXPECT_EQ(phone.Requests().size(), 1u);
  ASSERT_TRUE(Tap(dialog->VibrationToggle()->gameObject()));
  EXPECT_FALSE(Gameplay::Vibrator::IsEnabled());
  EXPECT_EQ(phone.Requests().size(), 1u);  // turning it off does not buzz
}

TEST_F(SettingsModalTest, SupportOpensTheSupportFeedbackAndResetSaysItIsNotAvailable) {
  SettingsModal* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Tap(dialog->ResetButton()->gameObject()));
  Step();
  ASSERT_EQ(UI::Modals::MessageModal::messages().size(), 1u);
  // Waiting the toast out leaves the screen to the dialog before the support button is tapped.
  Frames(600);  // the toast goes by itself
  ASSERT_TRUE(Tap(dialog->SupportButton()->gameObject()));
  Settle();
  auto feedback = engine::FindObjectsOfType<UI::Modals::FeedbackModal>();
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0]->Type(), UI::Modals::FeedbackModal::ReportType::Support);
  // The feedback lies over the settings, which stay open beneath it.
  EXPECT_EQ(SettingsModal::Current(), dialog);
  // Each Back closes only the topmost dialog: the first takes the feedback away, the second the
  // settings.
  Back();
  Settle();
  EXPECT_TRUE(engine::FindObjectsOfType<UI::Modals::FeedbackModal>().empty());
  Back();
  Settle();
  EXPECT_EQ(SettingsModal::Current(), nullptr);
}

}  // namespace
