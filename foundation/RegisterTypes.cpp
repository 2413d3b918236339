#include "foundation/RegisterTypes.h"

#include "foundation/Example.h"
#include "foundation/JustBehaviour.h"
#include "foundation/LocalizeImage.h"
#include "foundation/LocalizeText.h"
#include "foundation/RemoteData.h"
#include "foundation/RoutineBehaviour.h"

namespace Common {
void RegisterFoundationTypes() {
  engine::RegisterType<JustBehaviour>();
  engine::RegisterType<RoutineBehaviour>();
  engine::RegisterType<LocalizeText>();
  engine::RegisterType<LocalizeImage>();
  engine::RegisterType<Example>();
  engine::RegisterType<Remote::SimpleTSVRemoteData>();
}
}  // namespace Common
