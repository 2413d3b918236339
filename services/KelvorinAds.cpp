/*
 * Forwards calls to the static KelvApplication interface and reports the consent outcome once that
 * has started. Init reads the static results KelvorinConsentDialog leaves behind, so the consent
 * flow has to finish before Init is called; otherwise the variant name and country source sent
 * with the events are not yet settled.
 */
#include "services/KelvorinAds.h"

#include "engine/io/Log.h"
#include "foundation/KelvorinLocator.h"
#include "platform/KelvApplication.h"
#include "services/KelvorinConsentDialog.h"
#include "services/UserPrivacy.h"

namespace Kelvorin {

using Platform::KelvApplication;

bool KelvorinAds::Init(bool allowPersonalized) {
  const bool ok =
      KelvApplication::init("", false, allowPersonalized, KelvorinLocator::UserPrivacyData().country());
  engine::Log::Info(std::string("KV SDK Init res = ") + (ok ? "True" : "False"));
  // The page's showing is reported before the answer. A user found outside the law never sees the
  // page, so ConsentDialogShown stays false and just the second event goes out.
  if (KelvorinConsentDialog::IsFirstTimeReceived) {
    if (KelvorinConsentDialog::ConsentDialogShown && ok)
      SendEvent("show_pers", KelvorinConsentDialog::PersonalizationVariantName,
                KelvorinConsentDialog::CountrySource);
    if (ok)
      SendEvent(allowPersonalized ? "enable_pers" : "disable_pers",
                KelvorinConsentDialog::PersonalizationVariantName, KelvorinConsentDialog::CountrySource);
  }
  return ok;
}

void KelvorinAds::SendEvent(const std::string& name) { KelvApplication::logEvent(name, {}); }
// The overloads pack their texts into one list in argument order; the name-only form sends an
// empty list.
void KelvorinAds::SendEvent(const std::string& name, const std::string& p1) {
  KelvApplication::logEvent(name, {p1});
}
void KelvorinAds::SendEvent(const std::string& name, const std::string& p1, const std::string& p2) {
  KelvApplication::logEvent(name, {p1, p2});
}
void KelvorinAds::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                            const std::string& p3) {
  KelvApplication::logEvent(name, {p1, p2, p3});
}
void KelvorinAds::SendEvent(const std::string& name, const std::string& p1, const std::string& p2,
                            const std::string& p3, const std::string& p4) {
  KelvApplication::logEvent(name, {p1, p2, p3, p4});
}

std::string KelvorinAds::GetUserIds() { return KelvApplication::getUser(); }
std::string KelvorinAds::GetReferrer() { return KelvApplication::getReferrer(); }

}  // namespace Kelvorin
