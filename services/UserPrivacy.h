// The consent state the kit reads (made by `KelvorinLocator::UserPrivacyData`): the answers of this run
// and the continuation of the kit's start-up, which only the first answer of a run runs. A later answer
// (after `ResetConsent`) asks for a restart, and a withdrawn consent stops the started services
// collecting at once.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "services/KelvorinConsentDialogData.h"

namespace Kelvorin {

class UserPrivacy {
 public:
  std::function<void()> OnPrivacyDialogClose;
  bool isShown = false;
  std::optional<KelvorinConsentDialogData> answers;
  std::function<void()> onDataCollected;

  bool canShowPersonalizedAds() const { return answers && answers->ShowPersonalized; }
  bool isEuUser() const { return answers && answers->UnderLaw; }
  int userAge() const { return answers ? answers->UserAge : 0; }
  std::optional<std::string> country() const { return answers ? answers->Country : std::nullopt; }
  bool isKid() const { return false; }

  void Init(std::function<void()> onDataCollected, int age);
  void ResetConsent();

 private:
  void OnComplete(const std::optional<KelvorinConsentDialogData>& record);
};

}  // namespace Kelvorin
