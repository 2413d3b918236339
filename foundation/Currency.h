// The game's two currencies; money is a pair of doubles indexed by this value.
#pragma once
#include <cstdint>

namespace Common {

enum class Currency : int32_t { Soft = 0, Hard = 1 };

}  // namespace Common
