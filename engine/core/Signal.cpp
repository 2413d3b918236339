/*
 * Draws listener ids from one atomic counter, unique across all signals.
 */
#include "engine/core/Signal.h"

#include <atomic>

namespace engine::detail {
ListenerId NextListenerId() {
  static std::atomic<ListenerId> next{1};
  return next++;
}
}  // namespace engine::detail
