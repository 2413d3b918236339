// Placed on a UI area whose clicks analytics wants: each pointer click either sends the event "click"
// with the area's parameters and its entity name, or counts the click in the player preference
// "clicks_" + entity, sent as the user property of that name.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Gameplay {

class AnalyticalClickArea : public engine::Behaviour, public engine::IPointerClickHandler {
  MV_OBJECT(AnalyticalClickArea, engine::Behaviour, "Gameplay.AnalyticalClickArea")
 public:
  enum class LogType : int32_t { OptOut = 0, UserProperty = 1, Event = 2 };

  void OnPointerClick(engine::PointerEventData& e) override;
  void LogAnalytics();

  LogType Type() const { return logType; }
  // The scene file is the editor's data: a blank name stands for the object's name, and names are lower
  // case, as the editor would have stored them.
  std::string EntityName() const;

  // "logType", "entityName", "eventParams".
  void Fields(engine::FieldVisitor& v) override;

 private:
  LogType logType = LogType::OptOut;
  std::string entityName;
  std::map<std::string, std::string> eventParams;
};

}  // namespace Gameplay
