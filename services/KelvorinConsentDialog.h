// The consent flow and its dialog (the template "GDPR/ConsentDialog", one at a time, kept across scene
// loads): reads the stored answers or the native library's, checks whether the EU privacy law applies
// (SIM country, else the publisher's EU check), shows the policy page and one personalisation page chosen
// at random, stores the answers and reports them. The flow always ends: a missing template or page, or
// an error inside it, closes it with no answer.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "services/KelvorinConsentDialogData.h"

namespace Kelvorin {

class KelvorinConsentDialog : public engine::Behaviour {
  MV_OBJECT(KelvorinConsentDialog, engine::Behaviour, "Kelvorin.KelvorinConsentDialog")
 public:
  using AskState = ConsentAskState;
  using Completion = std::function<void(const std::optional<KelvorinConsentDialogData>&)>;

  static constexpr const char* templatePath = "GDPR/ConsentDialog";
  // The publisher's API server ("https://host:port"); without an https address the EU check is unreachable.
  static constexpr const char* settingApiUrl = "KelvorinApiUrl";
  static constexpr const char* euCheckPath = "/iseu.php";
  static constexpr double euCheckTimeout = 5;

  // The law's countries, as it writes them, and GR and GB, the codes devices report for EL and UK.
  static bool IsEuCountry(std::string_view upperCode);

  // The dialog in the scene, else a clone of the template; either way initialised. None without template.
  static KelvorinConsentDialog* Instance();
  // Instance and Show; without a dialog the flow ends at once with no answer.
  static void Begin(Completion onComplete, bool forceAsk, bool askAge, int forceAge, bool showPolicyState);
  void Show(Completion onComplete, bool forceAsk, bool askAge, int forceAge, bool showPolicyState);

  // ---- The pages' buttons
  void OnPolicyAccepted();
  void OnPersonalDataAllowed();
  void OnPersonalDataDenied();  // ignored until the page's delay has passed
  void OpenPolicy();
  void EnableDeny();

  // ---- What this run's flow found, for the native library's consent events
  static std::string PersonalizationVariantName;
  static bool IsFirstTimeReceived;   // the answers were made fresh this run
  static bool ConsentDialogShown;    // the policy was accepted in the dialog this run
  static std::string CountrySource;  // "sim", "ip" or "locale"
  static void ResetStatics();

  engine::GameObject* PolicyPage() const { return privacyDialog.get(); }
  engine::GameObject* PersonalizationPage() const { return personalizationDialog.get(); }
  bool CanBeDenied() const { return canBeDenied; }
  const std::optional<KelvorinConsentDialogData>& Answers() const { return answers; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnDestroy() override;

 private:
  void Initialise();
  static KelvorinConsentDialogData GetAnsweredData();
  static void SaveAnsweredData(const KelvorinConsentDialogData& record);
  engine::Routine CheckLaw();
  void SetIsUserUnderLaw(bool isUnderLaw, std::optional<std::string> country);
  void ShowDialog();
  void EndAnswer();
  void CloseDialog(bool store);
  void Abort(const std::string& why);  // ends the flow with no answer
  template <class F> void Guarded(const char* step, F&& f);

  engine::Ref<engine::GameObject> privacyDialog;
  std::vector<engine::Ref<engine::GameObject>> personalizationDialogs;
  engine::Ref<engine::GameObject> personalizationDialog;
  std::optional<KelvorinConsentDialogData> answers;
  Completion onComplete;
  bool askAge = false;
  bool canBeDenied = true;
  bool closed_ = false;
};

}  // namespace Kelvorin
