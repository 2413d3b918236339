/*
 * Looks up a pledge's text by its number, so kNames must keep the enum's order.
 */
#include "foundation/Pledge.h"

namespace Common {

std::string Pledges::Name(Pledge pledge) {
  constexpr const char* kNames[] = {"None", "Free", "Ads", "Soft", "Hard", "Real", "Token", "Star"};
  auto i = static_cast<int32_t>(pledge);
  return i >= 0 && i < static_cast<int32_t>(All.size()) ? kNames[i] : std::to_string(i);
}

}  // namespace Common
