/*
 * Turns a pointer click on a UI area into one analytics call, chosen by the configured log type.
 * OnPointerClick passes straight to LogAnalytics, which asks EntityName for the normalized name at
 * each click, so a renamed object is reported under its new name.
 */
#include "services/AnalyticalClickArea.h"

#include <algorithm>
#include <cctype>

#include "foundation/KelvorinLocator.h"
#include "services/Analytics.h"

namespace Gameplay {

void AnalyticalClickArea::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("logType", logType)("entityName", entityName)("eventParams", eventParams);
}

std::string AnalyticalClickArea::EntityName() const {
  // An empty string passes all_of too, so empty and whitespace-only names both fall back to the
  // object's name.
  const bool blank =
      std::all_of(entityName.begin(), entityName.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  std::string name = blank ? gameObject()->name() : entityName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

void AnalyticalClickArea::OnPointerClick(engine::PointerEventData&) { LogAnalytics(); }

void AnalyticalClickArea::LogAnalytics() {
  switch (logType) {
    case LogType::Event: {
      Kelvorin::AnalyticsParameters parameters;
      for (const auto& [name, value] : eventParams) parameters.Set(name, value);
      parameters.Set("entity", EntityName());
      Kelvorin::KelvorinLocator::getPlugin()->SendEvent("click", parameters,
                                                        {Kelvorin::AnalyticsNetwork::Amplitude});
      break;
    }
    case LogType::UserProperty: {
      // The third click on "Shop" stores and sends clicks_shop = 3.
      const std::string key = "clicks_" + EntityName();
      Kelvorin::KelvorinLocator::getPlugin()->SetUserProperty(key, Analytics::IncPreference(key));
      break;
    }
    case LogType::OptOut:
      break;
  }
}

}  // namespace Gameplay
