// How something is paid for or obtained: a boost's activation cause, a price's currency, a reward's source.
// The value names double as preference keys and advert placement names.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Common {

enum class Pledge : int32_t {
  None = 0,
  Free = 1,
  Ads = 2,
  Soft = 3,
  Hard = 4,
  Real = 5,
  Token = 6,
  Star = 7
};

struct Pledges {
  // Every value in ascending order.
  static constexpr std::array<Pledge, 8> All = {Pledge::None, Pledge::Free, Pledge::Ads,   Pledge::Soft,
                                                Pledge::Hard, Pledge::Real, Pledge::Token, Pledge::Star};
  // The value's name ("Star"); a value outside the list is written as its number.
  static std::string Name(Pledge pledge);
};

}  // namespace Common
