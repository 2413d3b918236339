// The types a test program registers: those of its own layer and the layers below it, and no others, so
// each program links only what its layer may use. MV_TEST_LAYER counts up from the engine (0) to the
// app (8) in the order of the layer graph.
#include "engine/RegisterTypes.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/support/World.h"
#if MV_TEST_LAYER >= 1
#include "platform/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 2
#include "foundation/NumberFormat.h"
#include "foundation/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 3
#include "data/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 4
#include "gameplay/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 5
#include "ui/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 6
#include "quests/RegisterTypes.h"
#endif
#if MV_TEST_LAYER >= 7
#include "services/RegisterTypes.h"
#endif

namespace mvtest {

void RegisterLayerTypes() {
  engine::RegisterEngineTypes();
#if MV_TEST_LAYER >= 1
  Platform::RegisterPlatformTypes();
#endif
#if MV_TEST_LAYER >= 2
  Common::RegisterFoundationTypes();
#endif
#if MV_TEST_LAYER >= 3
  Data::RegisterDataTypes();
#endif
#if MV_TEST_LAYER >= 4
  Gameplay::RegisterGameplayTypes();
#endif
#if MV_TEST_LAYER >= 5
  UI::RegisterUITypes();
#endif
#if MV_TEST_LAYER >= 6
  Quests::RegisterQuestsTypes();
#endif
#if MV_TEST_LAYER >= 7
  Services::RegisterServicesTypes();
#endif
}

void PrepareLayerWorld() {
#if MV_TEST_LAYER >= 2
  // The culture follows this test's device, not the last test's language.
  Common::NumberFormat::Refresh();
#endif
#if MV_TEST_LAYER >= 6
  for (const char* name : {"HowToBuild", "HowToEarn", "HowToUpgrade", "HowToDecorate", "HowToUseIncomeRate",
                           "HowToUseMoneySoft", "HowToUseRoulette", "MakingOffers"})
    engine::PlayerPrefs::SetInt(std::string("tutor_") + name, 1);
#endif
}

}  // namespace mvtest
