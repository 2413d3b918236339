#include "services/RegisterTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeInfo.h"
#include "services/AnalyticsManager.h"
#include "services/DelayShow.h"
#include "services/KelvorinAds.h"
#include "services/KelvorinConsentDialog.h"
#include "services/KelvorinConsentSimpleLocalizer.h"
#include "services/KelvorinDialog.h"
#include "services/KelvorinIDSettings.h"
#include "services/KelvorinPlugin.h"

namespace Services {
void RegisterServicesTypes() {
  engine::RegisterType<Kelvorin::KelvorinIDSettings>();
  engine::RegisterType<Kelvorin::KelvorinPlugin>();
  engine::RegisterType<Kelvorin::KelvorinAds>();
  engine::RegisterType<Kelvorin::AnalyticsManager>();
  engine::RegisterType<Kelvorin::KelvorinConsentDialog>();
  engine::RegisterType<Kelvorin::DelayShow>();
  engine::RegisterType<Kelvorin::KelvorinConsentSimpleLocalizer>();
  engine::RegisterType<Kelvorin::KelvorinDialog>();
  // The kit's class statics start each world afresh.
  static const bool resetRegistered = [] {
    engine::Engine::AddResetHook([] {
      Kelvorin::KelvorinPlugin::ResetStatics();
      Kelvorin::KelvorinConsentDialog::ResetStatics();
      Kelvorin::KelvorinDialog::ResetStatics();
    });
    return true;
  }();
  (void)resetRegistered;
}
}  // namespace Services
