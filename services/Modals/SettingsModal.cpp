/*
 * Runs the settings dialog as a single shared instance. Show creates it and calls Init, which
 * builds the language buttons, wires the controls and draws the stored state. From then on each
 * toggle writes straight to the controller that owns its setting, and Redraw reads the values back
 * from those controllers, so the dialog keeps no copy of them. Choosing a language sets it in the
 * localizator and redraws.
 */
#include "services/Modals/SettingsModal.h"

#include <algorithm>

#include "engine/util/Format.h"
#include "foundation/Localizator.h"
#include "foundation/LocalizeText.h"
#include "foundation/MessageModal.h"
#include "gameplay/AudioController.h"
#include "gameplay/Vibrator.h"
#include "services/Modals/FeedbackModal.h"
#include "services/NotificationsController.h"

namespace UI::Modals {

engine::Ref<SettingsModal> SettingsModal::instance_;

SettingsModal* SettingsModal::Show() {
  if (instance_) return instance_.get();
  SettingsModal* dialog = Instantiate();
  if (!dialog) return nullptr;
  instance_ = dialog;
  dialog->Init();
  return dialog;
}

void SettingsModal::OnDestroy() {
  // The shared reference is cleared only by the dialog it points to, so the end of another
  // instance cannot make Show forget the open one.
  if (instance_.get() == this) instance_ = nullptr;
  AnimatedModal::OnDestroy();
}

// Answers null for a language that got no button, which includes every language when the container
// is missing or holds no button.
engine::Button* SettingsModal::LanguageButton(Common::SystemLanguage language) const {
  auto it = localizationButtonDictionary_.find(language);
  return it == localizationButtonDictionary_.end() ? nullptr : it->second.get();
}

void SettingsModal::InitLanguages() {
  engine::Transform* container = languageContainer_.get();
  if (!container) return;
  engine::GameObject* first = nullptr;
  // Finds the first child with a Button, which serves as the model for clones; other children,
  // such as decorations, are passed over.
  for (int i = 0; i < container->childCount(); ++i)
    if (container->GetChild(i)->gameObject()->GetComponent<engine::Button>()) {
      first = container->GetChild(i)->gameObject();
      break;
    }
  // Counts the languages placed so far, and so the button to look for next. With two buttons in
  // the template and four languages, indexes 0 and 1 find existing buttons, index 2 finds none and
  // clones the first, and index 3 then meets three buttons and clones again.
  size_t index = 0;
  for (Common::SystemLanguage language : Common::Localizator::Languages()) {
    // The template's buttons first, then clones of the first one.
    engine::GameObject* go = nullptr;
    size_t seen = 0;
    for (int i = 0; i < container->childCount() && !go; ++i) {
      engine::GameObject* child = container->GetChild(i)->gameObject();
      // The increment runs only for children that have a Button, so `seen` numbers the buttons and
      // not the children.
      if (child->GetComponent<engine::Button>() && seen++ == index) go = child;
    }
    if (!go && first) go = engine::Instantiate(first, container);
    // Reached without an object only when the container has no button to copy, so later languages
    // could not get one either.
    if (!go) break;
    ++index;
    go->SetName(engine::Format("Language {0}", Common::SystemLanguages::Name(language)));
    engine::Button* button = go->GetComponent<engine::Button>();
    // The button may be a template one or a copy of one already set up, so its old listeners go
    // before it gets the listener for its own language.
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(
        [this, language] {
          Common::Localizator::SetLanguage(language);
          Redraw();
        },
        this);
    localizationButtonDictionary_[language] = button;
    // The label is written directly below, so the localizing component is switched off to keep it
    // from replacing that text. The name is looked up with the button's own language and not the
    // current one.
    if (auto* localize = go->GetComponentInChildren<Common::LocalizeText>(true)) localize->SetEnabled(false);
    if (auto* label = go->GetComponentInChildren<engine::Text>(true))
      label->SetText(
          Common::LocalizeText::FirstLetterToUpper(Common::Localizator::s("LanguageName", language)));
  }
}

void SettingsModal::Init() {
  InitLanguages();
  if (supportButton_)
    supportButton_->onClick().AddListener([] { FeedbackModal::Show(FeedbackModal::ReportType::Support); },
                                          this);
  if (resetProgress_) resetProgress_->onClick().AddListener([] { MessageModal::ShowNotAvailable(); }, this);
  if (closeButton_) closeButton_->onClick().AddListener([this] { Hide(); }, this);
  const int platform = static_cast<int>(engine::Application::info().platform);
  // The platform is compared by its enum number with the list set on the dialog; an empty list
  // hides the vibration row everywhere.
  const bool vibrates = std::find(vibrationSupportedPlatforms_.begin(), vibrationSupportedPlatforms_.end(),
                                  platform) != vibrationSupportedPlatforms_.end();
  // Without a separate row object, the toggle's own object is shown or hidden instead.
  engine::GameObject* vibrationRow = vibrationObject_
                                         ? vibrationObject_.get()
                                         : (vibrationToggle_ ? vibrationToggle_->gameObject() : nullptr);
  if (vibrationRow) vibrationRow->SetActive(vibrates);
  // The toggles take their stored values before the listeners below are attached, so opening the
  // dialog changes no setting.
  Redraw();
  if (vibrationToggle_)
    vibrationToggle_->onValueChanged().AddListener(
        [](bool on) {
          Gameplay::Vibrator::SetIsEnabled(on);
          // Switching vibration on gives a sample at once; switching it off stays still.
          if (on) Gameplay::Vibrator::Vibrate(60, 1.f);
        },
        this);
  if (notificationsToggle_)
    notificationsToggle_->onValueChanged().AddListener(
        [](bool on) { Services::NotificationsController::SetIsEnabled(on); }, this);
  if (soundsToggle_)
    soundsToggle_->onValueChanged().AddListener(
        [](bool on) { Gameplay::AudioController::SetSoundEnabled(on); }, this);
  if (musicToggle_)
    musicToggle_->onValueChanged().AddListener(
        [](bool on) { Gameplay::AudioController::SetMusicEnabled(on); }, this);
}

void SettingsModal::Redraw() {
  if (versionText_) versionText_->SetText(engine::Format("v {0}", engine::Application::info().version));
  const Common::SystemLanguage current = Common::Localizator::Language();
  // The current language's button is disabled and the others are enabled, so after a choice the
  // previous language can be picked again.
  for (auto& [language, button] : localizationButtonDictionary_)
    if (button) button->SetInteractable(language != current);
  // Redraw also runs after a language choice, when the listeners are attached. Setting the toggles
  // without notifying keeps a mere refresh from writing settings back or setting off the sample
  // vibration.
  if (vibrationToggle_) vibrationToggle_->SetIsOnWithoutNotify(Gameplay::Vibrator::IsEnabled());
  if (notificationsToggle_)
    notificationsToggle_->SetIsOnWithoutNotify(Services::NotificationsController::IsEnabled());
  if (soundsToggle_) soundsToggle_->SetIsOnWithoutNotify(Gameplay::AudioController::SoundEnabled());
  if (musicToggle_) musicToggle_->SetIsOnWithoutNotify(Gameplay::AudioController::MusicEnabled());
}

void SettingsModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("languageContainer", languageContainer_)("versionText", versionText_)("musicToggle", musicToggle_);
  v("soundsToggle", soundsToggle_)("vibrationToggle", vibrationToggle_)("notificationsToggle",
                                                                        notificationsToggle_);
  v("supportButton", supportButton_)("resetProgress", resetProgress_)("closeButton", closeButton_);
  v("vibrationObject", vibrationObject_)("vibrationSupportedPlatforms", vibrationSupportedPlatforms_);
}

}  // namespace UI::Modals
