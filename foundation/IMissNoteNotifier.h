// Something that counts actions the player has not taken yet (a tab with news, an indicator with a
// reward to claim) and tells its badge the count.
#pragma once
#include "foundation/Event.h"

namespace Common::UI {

class IMissNoteNotifier {
 public:
  virtual ~IMissNoteNotifier() = default;
  virtual EventConcrete<int>& OnMissedActionsCountChanged() = 0;
};

}  // namespace Common::UI
