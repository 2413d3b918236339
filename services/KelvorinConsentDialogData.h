// The consent answers as the kit keeps them: one JSON record in the player preferences under
// "KelvorinConsentDialogData". A stored record whose fields are out of range or of the wrong type does not
// parse, so the flow runs as without one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Kelvorin {

enum class ConsentAskState : int32_t {
  Unknown = 0,
  PolicyAccepted = 1,
  PersonalizationAnswered = 2,
  AgeAnswered = 3
};

struct KelvorinConsentDialogData {
  static constexpr const char* PREFS_KEY = "KelvorinConsentDialogData";

  ConsentAskState AskState = ConsentAskState::Unknown;
  bool ShowPersonalized = false;
  bool UnderLaw = false;
  int UserAge = 0;
  std::optional<std::string> Country;

  // From the native library's answer: <= 0 nothing known; 1 consented, any other positive value refused.
  static KelvorinConsentDialogData FromNative(int answer);
  std::string ToJson() const;
  static std::optional<KelvorinConsentDialogData> FromJson(const std::string& json);
  bool operator==(const KelvorinConsentDialogData&) const = default;
};

}  // namespace Kelvorin
