/*
 * Passes an event's set-up, start and end on to its impacts and answers whether a date falls
 * within its span.
 */
#include "quests/RealEvent.h"

#include "engine/io/Log.h"

namespace Quests {

void Impact::Deactivate() {
  engine::Log::WarningFormat("{0} {1} is not implemented, but it's not critical", GetType().fullName,
                             "Deactivate");
}

// Empty references are dropped here, so the loops below need no null test.
std::vector<Impact*> RealEvent::Impacts() const {
  std::vector<Impact*> out;
  for (const auto& impact : impacts)
    if (impact) out.push_back(impact.get());
  return out;
}

void RealEvent::Init() {
  for (Impact* impact : Impacts()) impact->Init(this);
}

bool RealEvent::Contains(const engine::DateTime& date) {
  // Also updates the nearest begin and end, which ActualTimeRange relies on, so a check has to
  // come first.
  return span.Conatins(date, nearestBegin, nearestEnd);
}

void RealEvent::Activate(bool active) {
  for (Impact* impact : Impacts()) {
    if (active)
      impact->Activate();
    else
      impact->Deactivate();
  }
}

}  // namespace Quests
