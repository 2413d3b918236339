// A calendar event (a holiday season and the like): its name, icon and yearly span, and the impacts that
// change the game while it runs. `Impact` is the data-asset base of those changes; each event hands
// itself to its impacts when the events controller starts.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "quests/YearSpan.h"

namespace Quests {

class RealEvent;

class Impact : public engine::DataAsset {
  MV_OBJECT(Impact, engine::DataAsset, "Quests.Impact")
 public:
  RealEvent* Event() const { return event_; }
  void Init(RealEvent* event) {
    event_ = event;
    Init();
  }
  virtual void Init() {}
  virtual void Activate() = 0;
  // Logs that the kind has nothing to undo.
  virtual void Deactivate();

 private:
  RealEvent* event_ = nullptr;
};

class RealEvent {
 public:
  const std::string& Name() const { return name; }
  engine::NamedAsset* Icon() const { return icon.get(); }
  std::string LocalizationId() const { return "RealEvent_" + name; }
  const YearSpan& Span() const { return span; }
  std::vector<Impact*> Impacts() const;
  // The span in the year of the nearest occurrence found by the last check.
  YearSpan::Range ActualTimeRange() const { return span.ToDateTime(nearestBegin.Year()); }
  engine::DateTime NearestBegin() const { return nearestBegin; }
  engine::DateTime NearestEnd() const { return nearestEnd; }

  // Hands the event to each of its impacts.
  void Init();
  // Refreshes the nearest occurrence; whether it contains the date.
  bool Contains(const engine::DateTime& date);
  // Every impact's Activate (true) or Deactivate (false), in order.
  void Activate(bool active);

  void Fields(engine::FieldVisitor& v) { v("name", name)("icon", icon)("span", span)("impacts", impacts); }

 private:
  std::string name;
  engine::Ref<engine::NamedAsset> icon;
  YearSpan span;
  std::vector<engine::Ref<Impact>> impacts;
  engine::DateTime nearestBegin;
  engine::DateTime nearestEnd;
};

}  // namespace Quests
