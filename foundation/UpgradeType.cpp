/*
 * Turns an upgrade type into text through a name table that must follow the enum's order.
 */
#include "foundation/UpgradeType.h"

namespace Common {

std::string UpgradeTypes::Name(UpgradeType type) {
  constexpr const char* kNames[] = {"ActiveIncome", "BankTime"};
  auto i = static_cast<int32_t>(type);
  return i >= 0 && i < static_cast<int32_t>(All.size()) ? kNames[i] : std::to_string(i);
}

}  // namespace Common
