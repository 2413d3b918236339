// The kinds of boost. The value names double as parts of translation keys, preference keys and
// analytics texts, and a kind's value is its index in the saved token counts.
#pragma once
#include <array>
#include <cstdint>

namespace Data {

enum class BoostType : int32_t {
  IncomeRate = 0,
  MoneySoft = 1,
  Roulette = 2,
  MoneyHard = 3,
  RemoveAds = 4,
  OfflineIncome = 5,
  BoostToken = 6,
  Decoration = 7,
  Building = 8,
  Upgrade = 9,
};

// Every kind in ascending order, for loops over all of them.
struct BoostTypes {
  static constexpr std::array<BoostType, 10> All = {
      BoostType::IncomeRate, BoostType::MoneySoft,     BoostType::Roulette,   BoostType::MoneyHard,
      BoostType::RemoveAds,  BoostType::OfflineIncome, BoostType::BoostToken, BoostType::Decoration,
      BoostType::Building,   BoostType::Upgrade};
};

// The value's name ("IncomeRate"); "Unknown" for a value outside the list.
const char* ToString(BoostType type);

}  // namespace Data
