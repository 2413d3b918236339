/*
 * Maps each boost kind to a string literal through a switch, so the returned pointer stays valid
 * for the whole run and nobody has to free it.
 */
#include "data/BoostType.h"

namespace Data {

const char* ToString(BoostType type) {
  switch (type) {
    case BoostType::IncomeRate:
      return "IncomeRate";
    case BoostType::MoneySoft:
      return "MoneySoft";
    case BoostType::Roulette:
      return "Roulette";
    case BoostType::MoneyHard:
      return "MoneyHard";
    case BoostType::RemoveAds:
      return "RemoveAds";
    case BoostType::OfflineIncome:
      return "OfflineIncome";
    case BoostType::BoostToken:
      return "BoostToken";
    case BoostType::Decoration:
      return "Decoration";
    case BoostType::Building:
      return "Building";
    case BoostType::Upgrade:
      return "Upgrade";
  }
  // Reached when an integer outside the declared values, such as 12, was cast to the enum.
  return "Unknown";
}

}  // namespace Data
