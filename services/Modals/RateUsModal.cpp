/*
 * Offers the player a store rating or a message to the makers, and keeps the answer as a
 * preference of 0 or 1. Show reads that flag to decide whether a dialog appears, while Rate and
 * the feedback dialog's success callback set it.
 */
#include "services/Modals/RateUsModal.h"

#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "services/Modals/FeedbackModal.h"

namespace UI::Modals {

bool RateUsModal::IsRated() { return engine::PlayerPrefs::GetInt(keyIsRated, 0) != 0; }
void RateUsModal::SetIsRated(bool rated) { engine::PlayerPrefs::SetInt(keyIsRated, rated ? 1 : 0); }

std::string RateUsModal::StoreLink() {
  return "https://play.google.com/store/apps/details?id=" + engine::Application::info().identifier;
}

RateUsModal* RateUsModal::Show(bool force) {
  if (IsRated() && !force) return nullptr;
  return Instantiate();
}

void RateUsModal::Awake() {
  AnimatedModal::Awake();
  if (feedBackButton_) {
    // Listeners already on the button are dropped first, so one click runs Rate once and nothing
    // else.
    feedBackButton_->onClick().RemoveAllListeners();
    feedBackButton_->onClick().AddListener([this] { Rate(); }, this);
  }
  if (writeToUsButton_) {
    writeToUsButton_->onClick().RemoveAllListeners();
    writeToUsButton_->onClick().AddListener([this] { WriteToUs(); }, this);
  }
  if (closeButton_) closeButton_->onClick().AddListener([this] { Hide(); }, this);
}

void RateUsModal::Rate() {
  if (!engine::Application::OpenURL(StoreLink()))
    engine::Log::Warning("RateUsModal: the store page did not open");
  // The flag is set even if the page did not open; that failure is only logged.
  SetIsRated(true);
  Hide();
}

void RateUsModal::WriteToUs() {
  // The callback captures nothing and calls a static method, so it can run after this dialog has
  // been hidden and destroyed.
  FeedbackModal::Show(FeedbackModal::ReportType::Feedback, [] { SetIsRated(true); });
  Hide();
}

void RateUsModal::Fields(engine::FieldVisitor& v) {
  AnimatedModal::Fields(v);
  v("feedBackButton", feedBackButton_)("writeToUsButton", writeToUsButton_)("closeButton", closeButton_);
}

}  // namespace UI::Modals
