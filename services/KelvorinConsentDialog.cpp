/*
 * Runs one consent flow from Begin to a single completion call. Show loads the record and either
 * resumes at its AskState or starts CheckLaw, which settles the country by SIM or server before
 * any page opens. The page buttons then move AskState forward, and the normal and failing paths
 * meet in CloseDialog, which stores, hides, destroys and reports. The static results outlive the
 * dialog because KelvorinAds reads them afterwards.
 */
#include "services/KelvorinConsentDialog.h"

#include <algorithm>
#include <exception>

#include "engine/core/Resources.h"
#include "engine/io/Application.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Settings.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "foundation/TextCase.h"
#include "platform/KelvApplication.h"
#include "services/DelayShow.h"
#include "services/SettingsSDK.h"

namespace Kelvorin {

std::string KelvorinConsentDialog::PersonalizationVariantName;
bool KelvorinConsentDialog::IsFirstTimeReceived = false;
bool KelvorinConsentDialog::ConsentDialogShown = false;
std::string KelvorinConsentDialog::CountrySource;

namespace {
// The dialog now in use, shared by Instance, CloseDialog and OnDestroy.
engine::Ref<KelvorinConsentDialog>& TheInstance() {
  static engine::Ref<KelvorinConsentDialog> instance;
  return instance;
}

bool TwoAsciiLetters(std::string_view s) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return s.size() == 2 && letter(s[0]) && letter(s[1]);
}
}  // namespace

void KelvorinConsentDialog::ResetStatics() {
  TheInstance().reset();
  PersonalizationVariantName.clear();
  IsFirstTimeReceived = false;
  ConsentDialogShown = false;
  CountrySource.clear();
}

// The comparison is exact: "DE" is found, "de" is not, so callers convert to upper case first.
bool KelvorinConsentDialog::IsEuCountry(std::string_view code) {
  static constexpr std::string_view kCountries[] = {
      "BE", "BG", "CZ", "DK", "DE", "EE", "IE", "EL", "ES", "FR", "HR", "IT", "CY", "LV", "LT",
      "LU", "HU", "MT", "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "UK", "GR", "GB"};
  return std::find(std::begin(kCountries), std::end(kCountries), code) != std::end(kCountries);
}

void KelvorinConsentDialog::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("privacyDialog", privacyDialog)("personalizationDialogs", personalizationDialogs)("askAge", askAge);
}

// Initialise runs on each successful call, also for a dialog already known: the pages are hidden
// and the variant is drawn again.
KelvorinConsentDialog* KelvorinConsentDialog::Instance() {
  KelvorinConsentDialog* dialog = TheInstance().get();
  if (!dialog) dialog = engine::FindObjectOfType<KelvorinConsentDialog>(true);
  if (!dialog) {
    if (auto* tpl = engine::Resources::Load<engine::GameObject>(templatePath)) {
      if (engine::GameObject* clone = engine::Instantiate(tpl))
        dialog = clone->GetComponent<KelvorinConsentDialog>();
    }
  }
  if (!dialog) return nullptr;
  TheInstance() = dialog;
  dialog->Initialise();
  return dialog;
}

void KelvorinConsentDialog::Initialise() {
  engine::DontDestroyOnLoad(gameObject());
  personalizationDialog.reset();
  PersonalizationVariantName.clear();
  // Empty slots are left out before the draw, so a page missing from the template cannot be
  // chosen. With no page left, the variant name stays empty and OnPolicyAccepted aborts.
  std::vector<engine::GameObject*> variants;
  for (auto& page : personalizationDialogs)
    if (page) variants.push_back(page.get());
  if (!variants.empty()) {
    personalizationDialog = variants[engine::Random::Range(0, static_cast<int>(variants.size()))];
    PersonalizationVariantName = personalizationDialog->name();
  }
  if (privacyDialog) privacyDialog->SetActive(false);
  for (auto* page : variants) page->SetActive(false);
}

void KelvorinConsentDialog::Begin(Completion onComplete, bool forceAsk, bool askAge, int forceAge,
                                  bool showPolicyState) {
  KelvorinConsentDialog* dialog = Instance();
  if (!dialog) {
    engine::Log::Error(std::string("KelvorinConsentDialog: the template ") + templatePath +
                       " is missing; going on without consent answers");
    // Runs before Begin returns, so the caller must be ready for its completion by then.
    if (onComplete) onComplete(std::nullopt);
    return;
  }
  dialog->Show(std::move(onComplete), forceAsk, askAge, forceAge, showPolicyState);
}

// Turns an exception from a step into Abort, so the completion is still called. Once the dialog is
// closed, Abort does nothing.
template <class F> void KelvorinConsentDialog::Guarded(const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Abort(std::string(step) + " failed: " + e.what());
  } catch (...) {
    Abort(std::string(step) + " failed");
  }
}

// Looks in the player prefs first, then asks the native library; a damaged record is treated like
// a missing one. A native value of 1 or more is an earlier answer, anything lower marks this run
// as the first.
KelvorinConsentDialogData KelvorinConsentDialog::GetAnsweredData() {
  IsFirstTimeReceived = false;
  const std::string json = engine::PlayerPrefs::GetString(KelvorinConsentDialogData::PREFS_KEY);
  if (auto stored = KelvorinConsentDialogData::FromJson(json)) {
    engine::Log::Info("Use consent from player prefs: " + json);
    return *stored;
  }
  if (!json.empty())
    engine::Log::Warning("KelvorinConsentDialog: the stored consent record is damaged; ignored");
  const int native = Platform::KelvApplication::isAllowedPersonalization();
  if (native >= 1)
    engine::Log::Info("Use consent from native save: " + std::to_string(native));
  else
    IsFirstTimeReceived = true;
  KelvorinConsentDialogData record = KelvorinConsentDialogData::FromNative(native);
  // Saved before any page is answered, so the next run can read this record instead of asking the
  // native library again.
  SaveAnsweredData(record);
  return record;
}

void KelvorinConsentDialog::SaveAnsweredData(const KelvorinConsentDialogData& record) {
  engine::PlayerPrefs::SetString(KelvorinConsentDialogData::PREFS_KEY, record.ToJson());
  engine::PlayerPrefs::Save();
}

void KelvorinConsentDialog::Show(Completion completion, bool forceAsk, bool askAgeFlag, int forceAge,
                                 bool showPolicyState) {
  closed_ = false;
  ConsentDialogShown = false;
  askAge = askAgeFlag;
  // Set before the guarded part, because a record already answered closes the dialog, and so calls
  // the completion, inside Show.
  onComplete = std::move(completion);
  Guarded("Show", [&] {
    answers = GetAnsweredData();
    // Winds the record back in memory: Unknown repeats the law check and the policy page,
    // PolicyAccepted goes straight to the personalisation page. The stored record changes only
    // when CloseDialog stores.
    if (forceAsk) answers->AskState = showPolicyState ? AskState::Unknown : AskState::PolicyAccepted;
    if (forceAge > 0) answers->UserAge = forceAge;
    if (answers->AskState != AskState::Unknown)
      ShowDialog();
    else
      StartCoroutine(CheckLaw());
  });
}

// Tries the SIM country, then the server. A SIM code "us" becomes "US", is not in the list, and
// the flow ends with personalisation allowed and no page shown. A code shorter than two characters
// falls through to the server.
engine::Routine KelvorinConsentDialog::CheckLaw() {
  answers->UnderLaw = true;
  std::string sim;
  try {
    sim = Platform::KelvApplication::getCountry();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("KelvorinConsentDialog: getCountry failed: ") + e.what());
    sim.clear();
  }
  const std::string_view simTrimmed = Common::TextCase::Trim(sim);
  if (simTrimmed.size() >= 2) {
    const std::string code = Common::TextCase::ToUpper(simTrimmed);
    SetIsUserUnderLaw(IsEuCountry(code), sim);
    // Must precede ShowDialog, which may finish the flow and run a completion that reads it.
    CountrySource = "sim";
    Guarded("ShowDialog", [&] { ShowDialog(); });
    co_return;
  }

  std::optional<engine::HttpResponse> response;
  const std::string server = engine::Settings::Get(settingApiUrl);
  // rfind from position 0 is a prefix test. One trailing slash is dropped below because
  // euCheckPath begins with its own.
  if (server.rfind("https://", 0) == 0) {
    engine::HttpRequest request;
    request.url = (server.back() == '/' ? server.substr(0, server.size() - 1) : server) + euCheckPath;
    request.timeoutSeconds = euCheckTimeout;
    auto task = engine::Http::SendAsync(std::move(request));
    const double start = engine::Time::realtimeSinceStartup();
    // Wall-clock time bounds the wait even if the request outlasts its own timeout. The reference
    // to task stays valid because task lives in the coroutine's frame across the suspension.
    co_await engine::WaitUntil{[&task, start] {
      return task.IsDone() || engine::Time::realtimeSinceStartup() - start >= euCheckTimeout;
    }};
    if (task.IsDone()) response = task.Result();
  } else {
    engine::Log::Warning(std::string("KelvorinConsentDialog: ") + settingApiUrl +
                         " is not an https address; the EU check is unreachable");
  }

  // Only a success whose first part is exactly 0 or 1 answers; anything else (an error page, a portal's
  // page, a time-out) is no answer, and the question is asked again next run.
  std::optional<bool> underLaw;
  std::optional<std::string> country;
  if (response && response->Ok()) {
    const std::string body(Common::TextCase::Trim(response->body));
    // "1, de" gives under law and the country "DE"; "0" alone gives not under law and no country;
    // "1,Germany" keeps the 1 and drops the name.
    const size_t comma = body.find(',');
    const std::string_view first = Common::TextCase::Trim(std::string_view(body).substr(0, comma));
    if (first == "0" || first == "1") {
      underLaw = first == "1";
      if (comma != std::string::npos) {
        const std::string_view second = Common::TextCase::Trim(std::string_view(body).substr(comma + 1));
        if (TwoAsciiLetters(second)) country = Common::TextCase::ToUpper(second);
      }
    }
  }
  if (!underLaw) {
    engine::Log::Warning("KelvorinConsentDialog: the EU check gave no answer; not personalised for this run");
    CountrySource = "locale";
    // The completion gets a record here, with ShowPersonalized false and UnderLaw true, not the
    // empty result Abort gives.
    answers->ShowPersonalized = false;
    SetIsUserUnderLaw(true, std::nullopt);
    CloseDialog(false);
    co_return;
  }
  CountrySource = "ip";
  SetIsUserUnderLaw(*underLaw, country);
  // After a suspension the coroutine resumes outside the guard in Show, so this step needs its
  // own.
  Guarded("ShowDialog", [&] { ShowDialog(); });
}

void KelvorinConsentDialog::SetIsUserUnderLaw(bool isUnderLaw, std::optional<std::string> country) {
  answers->Country = std::move(country);
  answers->UnderLaw = isUnderLaw;
  // Outside the law nothing is asked: the state jumps to answered and ShowDialog ends the flow.
  // Under the law AskState stays as it was.
  if (!isUnderLaw) {
    answers->ShowPersonalized = true;
    answers->AskState = AskState::PersonalizationAnswered;
  }
}

void KelvorinConsentDialog::ShowDialog() {
  switch (answers->AskState) {
    case AskState::Unknown:
      if (!privacyDialog) return Abort("the dialog has no policy page");
      gameObject()->SetActive(true);
      privacyDialog->SetActive(true);
      return;
    case AskState::PolicyAccepted:
      return OnPolicyAccepted();
    case AskState::PersonalizationAnswered:
      return EndAnswer();
    default:
      return CloseDialog(true);
  }
}

// Reached from the policy page's button and from ShowDialog when the policy was accepted earlier.
// The new state is in memory until EndAnswer, so quitting on the next page leaves the stored
// record as it was.
void KelvorinConsentDialog::OnPolicyAccepted() {
  if (closed_ || !answers) return;
  Guarded("OnPolicyAccepted", [&] {
    if (!personalizationDialog) return Abort("the dialog has no personalisation page");
    ConsentDialogShown = true;
    answers->AskState = AskState::PolicyAccepted;
    if (privacyDialog) privacyDialog->SetActive(false);
    gameObject()->SetActive(true);
    personalizationDialog->SetActive(true);
    // Reset first, since an earlier flow may have left it false; a page with DelayShow then blocks
    // denying until the delay is over. Allowing is not held back.
    canBeDenied = true;
    if (auto* delay = personalizationDialog->GetComponent<DelayShow>()) {
      canBeDenied = false;
      Invoke("EnableDeny", delay->Delay, [this] { EnableDeny(); });
    }
  });
}

void KelvorinConsentDialog::EnableDeny() { canBeDenied = true; }

void KelvorinConsentDialog::OnPersonalDataAllowed() {
  if (closed_ || !answers) return;
  answers->ShowPersonalized = true;
  EndAnswer();
}

void KelvorinConsentDialog::OnPersonalDataDenied() {
  if (closed_ || !answers || !canBeDenied) return;
  answers->ShowPersonalized = false;
  EndAnswer();
}

void KelvorinConsentDialog::EndAnswer() {
  if (personalizationDialog) personalizationDialog->SetActive(false);
  answers->AskState = AskState::PersonalizationAnswered;
  CloseDialog(true);
}

void KelvorinConsentDialog::OpenPolicy() {
  const std::string url = SettingsSDK::GetPolicyUrl();
  if (url.empty()) {
    engine::Log::Warning(std::string("KelvorinConsentDialog: no privacy-policy link is set (") +
                         SettingsSDK::settingPolicyUrl + ")");
    return;
  }
  engine::Application::OpenURL(url);
}

// The order matters. closed_ is set first so that a nested call returns at once, and the
// completion and answers are moved or copied to locals so that the final call needs nothing from
// the dialog being destroyed.
void KelvorinConsentDialog::CloseDialog(bool store) {
  if (closed_) return;
  closed_ = true;
  if (store && answers) SaveAnsweredData(*answers);
  gameObject()->SetActive(false);
  if (TheInstance().get() == this) TheInstance().reset();
  auto done = std::move(onComplete);
  onComplete = nullptr;
  auto result = answers;
  engine::Destroy(gameObject());
  if (done) done(result);
}

void KelvorinConsentDialog::Abort(const std::string& why) {
  if (closed_) return;
  engine::Log::Error("KelvorinConsentDialog: " + why + "; going on without consent answers");
  // Cleared before closing, so the completion receives no answers.
  answers.reset();
  CloseDialog(false);
}

void KelvorinConsentDialog::OnDestroy() {
  // The comparison keeps a dialog destroyed late from clearing the reference to a newer one.
  if (TheInstance().get() == this) TheInstance().reset();
}

}  // namespace Kelvorin
