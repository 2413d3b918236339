// The calendar events as the data asset "Quests/RealEventsController": on every clock sync it checks each
// event's yearly span against the synchronised date, switches events on and off (their impacts with them)
// and announces each change. A master switch turns the whole mechanism off (every active event ends) and on
// again (events are checked at once when the clock is synced). No configured events is a quiet, valid
// state.
#pragma once
#include <string>
#include <vector>

#include "data/Progress.h"
#include "engine/core/Signal.h"
#include "engine/time/DateTime.h"
#include "foundation/Event.h"
#include "foundation/InitFramework.h"
#include "foundation/SingletonAsset.h"
#include "quests/RealEvent.h"

namespace Quests {

class RealEventsController : public Common::SingletonAsset<RealEventsController>,
                             public Common::IDependOnInit<Data::Progress> {
  MV_OBJECT(RealEventsController, engine::DataAsset, "Quests.RealEventsController")
 public:
  Common::EventOf<RealEventsController, RealEvent*, bool> OnEventActivated;

  // The start-up step "Initializing RealEventsController": once the progress is ready, hands every event to
  // its impacts and switches on (a switch that runs every time, also after an earlier game scene).
  void Init();
  bool IsActive() const { return isActive; }
  void SetIsActive(bool active);
  void CheckTime(const engine::DateTime& date);

  const std::vector<RealEvent>& Events() const { return events; }
  // In the order they were switched on.
  const std::vector<RealEvent*>& ActiveEvents() const { return activeEvents; }
  bool IsEventActive(const RealEvent* event) const;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  std::vector<RealEvent> events;
  std::vector<RealEvent*> activeEvents;
  bool isActive = false;
  engine::ListenerId syncListener_ = 0;
  bool listening_ = false;
};

}  // namespace Quests
