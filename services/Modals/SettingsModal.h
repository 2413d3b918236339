// The settings dialog: a button per language of the translation table, the sound, music, vibration and
// notification switches, support, the version, and a reset entry that says it is not available. One at a
// time; the header's settings button opens it.
#pragma once
#include <map>
#include <vector>

#include "engine/io/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/AnimatedModal.h"
#include "foundation/SystemLanguage.h"

namespace UI::Modals {

class SettingsModal : public Common::UI::AnimatedModal<SettingsModal> {
  MV_OBJECT(SettingsModal, engine::Behaviour, "UI.Modals.SettingsModal")
 public:
  // Opens the dialog unless one is open; the open one either way.
  static SettingsModal* Show();
  static SettingsModal* Current() { return instance_.get(); }

  void Redraw();
  engine::Button* LanguageButton(Common::SystemLanguage language) const;
  engine::Toggle* MusicToggle() const { return musicToggle_.get(); }
  engine::Toggle* SoundsToggle() const { return soundsToggle_.get(); }
  engine::Toggle* VibrationToggle() const { return vibrationToggle_.get(); }
  engine::Toggle* NotificationsToggle() const { return notificationsToggle_.get(); }
  engine::Button* SupportButton() const { return supportButton_.get(); }
  engine::Button* ResetButton() const { return resetProgress_.get(); }
  engine::Button* CloseButton() const { return closeButton_.get(); }
  engine::Text* VersionText() const { return versionText_.get(); }

  // "languageContainer", "versionText", "musicToggle", "soundsToggle", "vibrationToggle",
  // "notificationsToggle", "supportButton", "resetProgress", "closeButton", "vibrationObject",
  // "vibrationSupportedPlatforms" (RuntimePlatform values).
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void Init();
  void InitLanguages();

  engine::Ref<engine::Transform> languageContainer_;
  engine::Ref<engine::Text> versionText_;
  engine::Ref<engine::Toggle> musicToggle_, soundsToggle_, vibrationToggle_, notificationsToggle_;
  engine::Ref<engine::Button> supportButton_, resetProgress_, closeButton_;
  engine::Ref<engine::GameObject> vibrationObject_;
  std::vector<int> vibrationSupportedPlatforms_;
  std::map<Common::SystemLanguage, engine::Ref<engine::Button>> localizationButtonDictionary_;
  static engine::Ref<SettingsModal> instance_;
};

}  // namespace UI::Modals
