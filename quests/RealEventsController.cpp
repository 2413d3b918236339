/*
 * Switches calendar events on and off by the synchronised time. Init waits for the progress, hands
 * the events to their impacts and turns the controller on; from then on each time sync runs
 * CheckTime. That method compares every event's span with activeEvents and acts only on
 * differences, telling the impacts first and the listeners second.
 */
#include "quests/RealEventsController.h"

#include <algorithm>

#include "data/SyncTime.h"
#include "engine/io/Log.h"

namespace Quests {

void RealEventsController::Fields(engine::FieldVisitor& v) {
  DataAsset::Fields(v);
  v("events", events);
}

// Spans come from data: a broken one is reported once here and never activates.
void RealEventsController::OnEnable() {
  for (const RealEvent& event : events) {
    const std::string problem = event.Span().Problem();
    if (!problem.empty())
      engine::Log::ErrorFormat("RealEventsController: event \"{0}\" has a broken span ({1}); it never runs",
                               event.Name(), problem);
  }
}

// Events are identified by address, so the events list must not be resized while activeEvents
// points into it.
bool RealEventsController::IsEventActive(const RealEvent* event) const {
  return std::find(activeEvents.begin(), activeEvents.end(), event) != activeEvents.end();
}

void RealEventsController::Init() {
  Common::InitFramework::AfterInit<Data::Progress>(this, [this] {
    for (RealEvent& event : events) event.Init();
    // SetIsActive returns at once when the value does not change, so the flag is cleared to make
    // the next call take effect.
    isActive = false;
    SetIsActive(true);
  });
}

void RealEventsController::SetIsActive(bool active) {
  if (active == isActive) return;
  isActive = active;
  const char* value = active ? "True" : "False";
  engine::Log::InfoFormat("{0}: Active={1} [begin]", name(), value);
  if (active) {
    if (!listening_) {
      listening_ = true;
      syncListener_ =
          Data::SyncTime::OnSync.AddListener(this, [this](engine::DateTime date) { CheckTime(date); });
    }
    // The time may have been synced before the listener was added, so that date is checked right
    // away.
    if (Data::SyncTime::IsSynced()) CheckTime(Data::SyncTime::SyncedDateTime());
  } else {
    if (listening_) Data::SyncTime::OnSync.RemoveListener(syncListener_);
    listening_ = false;
    // Loops over a copy, so a listener that changes activeEvents cannot disturb the loop. The list
    // itself is cleared only afterwards, so listeners still see these events as active.
    const std::vector<RealEvent*> ending = activeEvents;
    for (RealEvent* event : ending) {
      event->Activate(false);
      OnEventActivated.Invoke(event, false);
    }
    activeEvents.clear();
  }
  engine::Log::InfoFormat("{0}: Active={1} [end]", name(), value);
}

void RealEventsController::CheckTime(const engine::DateTime& date) {
  std::string text;
  for (RealEvent& event : events) {
    text += "[" + event.Name();
    const bool contains = event.Contains(date);
    // An event that begins is activated at the first sync inside its span; later syncs find it
    // listed and leave it unchanged until the date falls outside.
    if (contains != IsEventActive(&event)) {
      if (contains)
        activeEvents.push_back(&event);
      else
        std::erase(activeEvents, &event);
      // The list is updated before this call, so impacts and listeners that ask for the active
      // events already see the new state.
      event.Activate(contains);
      OnEventActivated.Invoke(&event, contains);
      text += std::string(" activated:") + (contains ? "True" : "False");
    } else {
      text += " unchanged";
    }
    text += "]";
  }
  if (!events.empty()) engine::Log::InfoFormat("{0}: {1}", StaticType().shortName, text);
}

}  // namespace Quests
