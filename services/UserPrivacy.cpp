/*
 * Runs the consent dialog and acts on its answer. Init and ResetConsent both lead to OnComplete,
 * which stores the answer, tells the listener, then either continues the start-up or treats the
 * answer as a change. A stored continuation is what tells the two cases apart.
 */
#include "services/UserPrivacy.h"

#include <exception>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "foundation/KelvorinLocator.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinDialog.h"
#include "services/KelvorinPlugin.h"

namespace Kelvorin {

UserPrivacy& KelvorinLocator::UserPrivacyData() {
  static std::unique_ptr<UserPrivacy> data;
  // Initialised once however often this is called, so the reset hook is added once; the next call
  // after a reset makes a fresh object.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { data.reset(); });
    return true;
  }();
  (void)registered;
  if (!data) data = std::make_unique<UserPrivacy>();
  return *data;
}

void UserPrivacy::Init(std::function<void()> onDataCollectedAction, int age) {
  onDataCollected = std::move(onDataCollectedAction);
  KelvorinConsentDialog::Begin(
      [this](const std::optional<KelvorinConsentDialogData>& record) { OnComplete(record); }, false, false,
      age, false);
}

void UserPrivacy::ResetConsent() {
  KelvorinConsentDialog::Begin(
      [this](const std::optional<KelvorinConsentDialogData>& record) { OnComplete(record); }, true, false,
      userAge(), false);
}

void UserPrivacy::OnComplete(const std::optional<KelvorinConsentDialogData>& record) {
  // Read before the answers are replaced, or a change from true to false could not be seen.
  const bool wasPersonalized = canShowPersonalizedAds();
  answers = record;
  isShown = true;
  if (OnPrivacyDialogClose) {
    // A listener that throws must not keep the start-up below from running.
    try {
      OnPrivacyDialogClose();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Error in call OnPrivacyDialogClose: ") + e.what());
    } catch (...) {
      engine::Log::Error("Error in call OnPrivacyDialogClose: unknown error");
    }
  }
  if (onDataCollected) {
    auto next = std::move(onDataCollected);
    // Cleared before the call, so a continuation that calls Init again keeps the one it stores.
    onDataCollected = nullptr;
    next();
    return;
  }
  // A consent withdrawn after start-up must not wait for the restart: the services started with it stop
  // collecting now.
  if (wasPersonalized && !canShowPersonalizedAds()) {
    if (KelvorinPlugin* kit = KelvorinPlugin::Current()) kit->OptOutOfCollection();
  }
  if (KelvorinDialog* box = KelvorinDialog::Instance())
    box->Show("Consent was changed", "Please restart game to apply changes.", "OK");
}

}  // namespace Kelvorin
