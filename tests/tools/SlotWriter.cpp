// The crash test's writer: saves changing progress through the local store, pass after pass, until it is
// killed. Each pass stamps every slot with its number (tests/tools/SlotStamp.h) and says "begin N" on
// standard output before it saves and "done N" after; "ready" comes once the world stands.
//   slot_writer DATA_DIR ASSETS_DIR FIRST_PASS
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/LocalMediator.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "tests/tools/KilledWriter.h"
#include "tests/tools/SlotStamp.h"

using mvtools::Say;

int main(int argc, char** argv) {
  if (argc != 4) {
    Say("usage: slot_writer DATA_DIR ASSETS_DIR FIRST_PASS");
    return 2;
  }
  mvtools::StartWorld(argv[1], argv[2]);

  // Without a balance asset the game's own stores never start: only this loop writes the folder.
  if (!Data::Progress::Instance()) return 4;
  auto state = std::make_shared<Data::Progress::State>(Data::Progress::StateSource::Local, 0);
  Data::Progress::Distributor::LocalMediator local;
  Say("ready");
  for (long n = std::atol(argv[3]);; ++n) {
    mvtest::SlotStamp::Stamp(*state, n);
    Say("begin " + std::to_string(n));
    engine::Task<> save = local.Save(state);
    // The pass's file work is on a worker; the next frame on the virtual clock takes its answer.
    for (int frame = 0; frame < 10 && !save.IsDone(); ++frame) engine::Engine::Step(0);
    if (!save.IsDone() || save.IsFaulted()) return 5;
    for (const auto& [name, slot] : state->Slots())
      if (slot->IsDirty(0)) return 6;  // a write failed
    Say("done " + std::to_string(n));
  }
}
