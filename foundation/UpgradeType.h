// The two upgrade tracks: the money per tap and the length of the offline bank. The names double as
// preference keys and advert placement names.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Common {

enum class UpgradeType : int32_t { ActiveIncome = 0, BankTime = 1 };

struct UpgradeTypes {
  // Every value in ascending order.
  static constexpr std::array<UpgradeType, 2> All = {UpgradeType::ActiveIncome, UpgradeType::BankTime};
  // The value's name ("BankTime"); a value outside the list is written as its number.
  static std::string Name(UpgradeType type);
};

}  // namespace Common
