#include "foundation/RegisterTypes.h"

#include "foundation/Capturable.h"
#include "foundation/Example.h"
#include "foundation/JustBehaviour.h"
#include "foundation/LocalizeImage.h"
#include "foundation/LocalizeText.h"
#include "foundation/RemoteData.h"
#include "foundation/RoundedRect.h"
#include "foundation/RoutineBehaviour.h"
#include "foundation/SimpleRaycaster.h"
#include "foundation/UIGradient.h"

namespace Common {
void RegisterFoundationTypes() {
  engine::RegisterType<JustBehaviour>();
  engine::RegisterType<RoutineBehaviour>();
  engine::RegisterType<LocalizeText>();
  engine::RegisterType<LocalizeImage>();
  engine::RegisterType<Example>();
  engine::RegisterType<Remote::SimpleTSVRemoteData>();
  engine::RegisterType<UI::RoundedRect>();
  engine::RegisterType<UI::Gradient>();
  engine::RegisterType<UI::Distortion>();
  engine::RegisterType<Capturable>();
  engine::RegisterType<SimpleRaycaster>();
  engine::RegisterType<SimpleRaycastTarget>();
}
}  // namespace Common
